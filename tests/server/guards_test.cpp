// The per-address guards: which addresses count as one client, the minute windows of the
// limits, the uses given back, and the bounded table of addresses that forgets the oldest
// windows first.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>

#include "Guards.h"

namespace {

using std::chrono::seconds;

sockaddr_storage V4(const char* text) {
  sockaddr_storage s{};
  auto* a = reinterpret_cast<sockaddr_in*>(&s);
  a->sin_family = AF_INET;
  inet_pton(AF_INET, text, &a->sin_addr);
  return s;
}
sockaddr_storage V6(const char* text) {
  sockaddr_storage s{};
  auto* a = reinterpret_cast<sockaddr_in6*>(&s);
  a->sin6_family = AF_INET6;
  inet_pton(AF_INET6, text, &a->sin6_addr);
  return s;
}
std::string Key(const sockaddr_storage& s) {
  return RateKey(reinterpret_cast<const sockaddr*>(&s));
}

TEST(RateKey, OneKeyPerIpv4AddressAndPerIpv6Slash64) {
  struct Case {
    sockaddr_storage a, b;
    bool same;
    const char* what;
  } cases[] = {
      {V4("192.0.2.7"), V4("192.0.2.7"), true, "one IPv4 address"},
      {V4("192.0.2.7"), V4("192.0.2.8"), false, "two IPv4 addresses"},
      {V6("2001:db8:1:2::1"), V6("2001:db8:1:2:ffff:ffff:ffff:ffff"), true,
       "two hosts in one IPv6 /64"},
      {V6("2001:db8:1:2::1"), V6("2001:db8:1:3::1"), false, "neighbouring /64s"},
      {V6("2001:db8:1:2::1"), V6("2001:db9:1:2::1"), false, "another network"},
      {V6("::ffff:192.0.2.7"), V4("192.0.2.7"), true, "an IPv4 address written as IPv6"},
      {V6("::ffff:192.0.2.7"), V6("::ffff:192.0.2.8"), false,
       "IPv4 addresses written as IPv6 are not one /64"},
      {V6("c000:207::"), V4("192.0.2.7"), false, "IPv6 bytes equal to an IPv4 address"},
  };
  for (const Case& c : cases) EXPECT_EQ(Key(c.a) == Key(c.b), c.same) << c.what;
  EXPECT_EQ(AddressText(reinterpret_cast<const sockaddr*>(&cases[2].b)),
            "2001:db8:1:2:ffff:ffff:ffff:ffff");
  EXPECT_EQ(AddressText(reinterpret_cast<const sockaddr*>(&cases[0].a)), "192.0.2.7");
}

TEST(RateLimiter, CountsEachAddressInMinuteWindows) {
  const SteadyTime t0{};
  RateLimiter limit(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.Take("a", t0 + seconds(i))) << i;
  EXPECT_FALSE(limit.Take("a", t0 + seconds(10))) << "the fourth in the minute";
  EXPECT_TRUE(limit.Take("b", t0 + seconds(10))) << "another address has its own count";
  EXPECT_FALSE(limit.Take("a", t0 + seconds(59))) << "the window is one minute from the first";
  EXPECT_TRUE(limit.Take("a", t0 + seconds(60))) << "a new minute";

  // A use given back (a refused result) can be taken again in the same minute.
  RateLimiter results(2);
  EXPECT_TRUE(results.Take("c", t0));
  EXPECT_TRUE(results.Take("c", t0));
  results.GiveBack("c");
  EXPECT_TRUE(results.Take("c", t0));
  EXPECT_FALSE(results.Take("c", t0));

  RateLimiter off(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(off.Take("a", t0)) << "0 turns the limit off";
}

TEST(RateLimiter, AFullTableForgetsTheOldestWindowsNotTheOthersCounts) {
  const SteadyTime t0{};
  RateLimiter limit(2, /*capacity=*/3);
  EXPECT_TRUE(limit.Take("old", t0));
  // A limited client, after the oldest.
  EXPECT_TRUE(limit.Take("busy", t0 + seconds(10)));
  EXPECT_TRUE(limit.Take("busy", t0 + seconds(10)));
  EXPECT_FALSE(limit.Take("busy", t0 + seconds(10)));
  // New addresses fill the table: each forgets the one whose window began first.
  EXPECT_TRUE(limit.Take("new1", t0 + seconds(20)));
  EXPECT_TRUE(limit.Take("new2", t0 + seconds(21)));  // forgets "old"
  EXPECT_EQ(limit.Keys(), 3u);
  EXPECT_FALSE(limit.Take("busy", t0 + seconds(22))) << "the limited client is still counted";
  EXPECT_TRUE(limit.Take("old", t0 + seconds(23))) << "the forgotten one starts afresh";

  // A window that starts anew counts as young: "busy" is kept, "new1" is the oldest now.
  EXPECT_TRUE(limit.Take("busy", t0 + seconds(71)));
  EXPECT_TRUE(limit.Take("new3", t0 + seconds(72)));  // forgets "new1"
  EXPECT_TRUE(limit.Take("busy", t0 + seconds(73)));
  EXPECT_FALSE(limit.Take("busy", t0 + seconds(74)));

  // A flood of addresses keeps the table at its size.
  for (int i = 0; i < 1000; ++i) limit.Take("flood" + std::to_string(i), t0 + seconds(80));
  EXPECT_EQ(limit.Keys(), 3u);
}

}  // namespace
