// The bot's own random choices: one generator seeded from the run's seed, so that a run
// is played again exactly from its seed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : gen_(seed) {}

  // A uniform integer in lo..hi (both included).
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  // True with probability p.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen_) < p; }
  double Real() { return std::uniform_real_distribution<double>(0, 1)(gen_); }
  uint64_t Next() { return gen_(); }
  // An index into the weights, each chosen in proportion to its weight.
  int Pick(std::initializer_list<double> weights) {
    double total = 0;
    for (double w : weights) total += w;
    double r = Real() * total;
    int i = 0;
    for (double w : weights) {
      if (r < w) return i;
      r -= w;
      ++i;
    }
    return int(weights.size()) - 1;
  }

 private:
  std::mt19937_64 gen_;
};
