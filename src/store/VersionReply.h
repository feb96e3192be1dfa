// Reading the score server's answer to the first request of a score sending.
#pragma once

#include <string>
#include <string_view>

// The fifth "|"-separated field of the first request's answer: the text between the
// fourth and the fifth "|", empty when the answer holds fewer than five.
std::string VersionToken(std::string_view reply);
