#include "app/GoToLink.h"

// Opening files through the desktop comes with the link launcher; until then nothing is
// opened.
void RunLinkedFile(const std::string&) {}
