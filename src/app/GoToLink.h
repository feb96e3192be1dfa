// Hands a file next to the program to the desktop to open, without waiting for it.
#pragma once

#include <string>

// Does nothing when no file of that name exists in the current directory, or when the
// desktop cannot open it.
void RunLinkedFile(const std::string& fileName);
