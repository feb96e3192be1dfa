/*
 * Hands a named file or a URL to the desktop shell; a file that does not exist is skipped.
 */
#include "app/GoToLink.h"

#include "app/Main.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"

void RunLinkedFile(const std::string& fileName) {
  if (!platform::PathExists(fileName)) return;
  platform::CurrentShell().OpenFile(fileName);
}

void TForm1::OpenUrl(const std::string& URL) { platform::CurrentShell().OpenUrl(URL); }
