#pragma once

#include "kit/client/records.h"

namespace vm::server {

/// The computer rivals that fill a rating room. The same seed always gives the same ones, and asking for fewer leaves
/// out the last. They score around `par` and improve as `seasonShare` goes from 0 to 1.
std::vector<kit::RaitingRoomMember> MakeRivals(std::uint64_t seed, int count, int par, double seasonShare);

} // namespace vm::server
