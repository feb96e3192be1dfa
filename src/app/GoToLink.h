// Hands a file next to the program to the desktop to open, without waiting for it.
#pragma once

#include <string>

void RunLinkedFile(const std::string& fileName);
