/*
 * Program entry: returns whatever RunProgram returns as the exit code.
 */
#include "app/Main.h"

int main() { return RunProgram(); }
