/*
 * Serializes a Module into the bytes of an XM file: a fixed header with the 256-entry order table,
 * then each pattern with its cells packed, then each instrument as a 263-byte header, one 40-byte
 * sample header and delta-coded 16-bit sample data. Out appends little-endian fields to one
 * growing buffer. PackPattern compresses a pattern's cells before Write frames them with a pattern
 * header.
 */
#include "XmWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/LittleEndian.h"

namespace xm {

namespace {

class Out {
 public:
  std::vector<uint8_t> Bytes;
  void U8(uint32_t v) { le::Append8(Bytes, uint8_t(v)); }
  void U16(uint32_t v) { le::Append16(Bytes, uint16_t(v)); }
  void U32(uint32_t v) { le::Append32(Bytes, v); }
  // Text writes exactly width bytes: the string is cut at width or padded with zero bytes, so
  // fixed-size name fields stay aligned.
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Zeros(size_t n) { Bytes.insert(Bytes.end(), n, 0); }
  size_t Size() const { return Bytes.size(); }
};

std::vector<uint8_t> PackPattern(const Pattern& p) {
  std::vector<uint8_t> out;
  for (const Cell& c : p.Cells) {
    // The high bit marks a packed cell, and each low bit says that one field follows; zero fields
    // are left out. A cell with only note 49 and instrument 1 becomes 0x83, 49, 1: three bytes
    // instead of five.
    uint8_t flags = 0x80;
    if (c.Note) flags |= 0x01;
    if (c.Instrument) flags |= 0x02;
    if (c.Volume) flags |= 0x04;
    if (c.Effect) flags |= 0x08;
    if (c.Param) flags |= 0x10;
    out.push_back(flags);
    if (c.Note) out.push_back(c.Note);
    if (c.Instrument) out.push_back(c.Instrument);
    if (c.Volume) out.push_back(c.Volume);
    if (c.Effect) out.push_back(c.Effect);
    if (c.Param) out.push_back(c.Param);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> Write(const Module& m) {
  if (m.Orders.empty() || m.Orders.size() > 256 || m.Patterns.size() > 256 || m.Channels > 32)
    throw std::runtime_error("xm: module out of range");
  Out o;
  o.Text("Extended Module: ", 17);
  o.Text(m.Name, 20);
  o.U8(0x1A);
  o.Text("Korvane assetgen", 20);
  o.U16(0x0104);
  o.U32(276);  // header size from this field on
  o.U16(uint32_t(m.Orders.size()));
  o.U16(uint32_t(m.Restart));
  o.U16(uint32_t(m.Channels));
  o.U16(uint32_t(m.Patterns.size()));
  o.U16(uint32_t(m.Instruments.size()));
  o.U16(1);  // linear frequency table
  o.U16(uint32_t(m.Speed));
  o.U16(uint32_t(m.Bpm));
  // Order entries past the module's count are padded with zero up to the table's fixed 256 bytes.
  for (size_t i = 0; i < 256; ++i) o.U8(i < m.Orders.size() ? m.Orders[i] : 0);

  for (const Pattern& p : m.Patterns) {
    const auto packed = PackPattern(p);
    o.U32(9);
    o.U8(0);
    o.U16(uint32_t(p.Rows));
    o.U16(uint32_t(packed.size()));
    o.Bytes.insert(o.Bytes.end(), packed.begin(), packed.end());
  }

  for (const Instrument& ins : m.Instruments) {
    const size_t start = o.Size();
    o.U32(263);
    o.Text(ins.Name, 22);
    o.U8(0);
    o.U16(1);     // one sample
    o.U32(40);    // sample header size
    o.Zeros(96);  // every note plays sample 0
    const auto& env = ins.VolumeEnvelope.Points;
    for (size_t i = 0; i < 12; ++i) {
      o.U16(i < env.size() ? env[i].first : 0);
      o.U16(i < env.size() ? env[i].second : 0);
    }
    o.Zeros(48);  // no panning envelope
    o.U8(uint32_t(env.size()));
    o.U8(0);
    o.U8(uint32_t(std::max(ins.VolumeEnvelope.Sustain, 0)));
    o.U8(0);
    o.U8(0);
    o.U8(0);
    o.U8(0);
    o.U8(0);
    o.U8((env.empty() ? 0 : 1) | (ins.VolumeEnvelope.Sustain >= 0 ? 2 : 0));
    o.U8(0);
    o.U8(0);  // vibrato: sine
    o.U8(ins.VibratoSweep);
    o.U8(ins.VibratoDepth);
    o.U8(ins.VibratoRate);
    o.U16(ins.Fadeout);
    o.U16(0);
    // The fields above come to 243 bytes, so 20 zero bytes fill the header up to the 263 it
    // declares.
    o.Zeros(263 - (o.Size() - start));

    // Relative note and finetune from the rate that sounds C-4.
    const double semis = 12.0 * std::log2(ins.C4Rate / 8363.0);
    // A C4Rate of 16726 gives 12 semitones, so relative 12 and finetune 0. A rate of 8600 gives
    // about 0.484 semitones, so relative 0 and finetune 62 in 1/128 semitone steps.
    int relative = int(std::lround(semis));
    int finetune = int(std::lround((semis - relative) * 128.0));
    finetune = std::clamp(finetune, -128, 127);
    // Lengths and loop points are byte counts, twice the number of 16-bit samples.
    o.U32(uint32_t(ins.Sample.size() * 2));
    o.U32(ins.Loop ? ins.LoopStart * 2 : 0);
    o.U32(ins.Loop ? ins.LoopLength * 2 : 0);
    o.U8(ins.Volume);
    o.U8(uint8_t(int8_t(finetune)));
    o.U8((ins.Loop ? 1 : 0) | 0x10);  // forward loop, 16-bit
    o.U8(ins.Panning);
    o.U8(uint8_t(int8_t(relative)));
    o.U8(0);
    o.Text(ins.Name, 22);
    // Sample data as differences from the previous sample.
    int16_t previous = 0;
    for (int16_t v : ins.Sample) {
      // Samples 100, 150, 120 are stored as 100, 50, -30; the int16 cast wraps any difference that
      // overflows.
      o.U16(uint16_t(int16_t(v - previous)));
      previous = v;
    }
  }
  return o.Bytes;
}

}  // namespace xm
