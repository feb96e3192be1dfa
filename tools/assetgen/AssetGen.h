// The asset generator's four parts. Each writes its files deterministically: the same
// bytes on every run and every machine.
#pragma once

#include <string>

// Paints the 70 pictures, writes them as the pack <runDir>/Data/Data.pp and a labelled
// contact sheet of all of them to previewPath.
void WritePictures(const std::string& runDir, const std::string& previewPath);

// Synthesises the ten sound effects and writes them as a C++ source, <genDir>/WaveData.cpp,
// that is compiled into the program.
void WriteSounds(const std::string& genDir);

// Paints the desktop icon at 32, 64, 128 and 256 pixels and writes it as PNG files
// <themeDir>/<N>x<N>/apps/korvane.png, the layout of a hicolor icon theme.
void WriteIcons(const std::string& themeDir);

// Composes the two tunes and writes <runDir>/sound/1.xm and <runDir>/sound/2.xm.
void WriteTunes(const std::string& runDir);
