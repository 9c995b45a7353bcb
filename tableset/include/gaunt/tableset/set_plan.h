#pragma once
// The files of a set as units of work shared among machines: in the order
// they are handed out, and split into shards for a batch scheduler.
//
// A set grows as about N^4.9 (42.6 GB at N = 100, 1.8 TB at N = 214): beyond
// one machine its files are written by many processes into one shared
// folder. Each file is written by exactly one of them, complete under its
// name or absent, so that the files of any mixture of runs are the bytes of
// one run.
//
// The order of hand-out: the largest file first (by bytes), files of equal
// size by name (byte order of the names), so that the last files to start
// are the small ones and no process idles long at the end.
//
// The shard rule, the same on every machine and for every run: the files are
// taken in the order of hand-out, and each goes to the shard with the fewest
// bytes so far (of equally light shards, the one of the lowest number). Shard
// K of M (1 <= K <= M) is the files that went to shard K. The bytes of the
// shards then differ by at most the size of one of the smaller files. The
// files are the same for both arithmetics, and so are the shards.
#include <cstdint>
#include <string>
#include <vector>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

// One file of the set of N.
struct SetFile {
    std::int32_t n = 0;
    bool coefficients = true;  // Vorlane_<N>_<n>.dat, else Tessaly_<N>_<n>.dat
    std::uint64_t bytes = 0;
    std::string name;
};

// Every file of the set of N (1 <= N <= MaxTableN), in the order of hand-out.
std::vector<SetFile> HandOutOrder(std::int32_t N);

// Shard K of M, as --shard K/M names it.
struct Shard {
    std::int64_t index = 1;  // K
    std::int64_t count = 1;  // M
};

// Throws ShardOutOfRange unless 1 <= K <= M.
void CheckShard(const Shard& shard);

// The files of shard K of M of the set of N, in the order of hand-out; empty
// for a shard beyond the number of files. Throws ShardOutOfRange.
std::vector<SetFile> ShardFiles(std::int32_t N, const Shard& shard);

}  // namespace gaunt::tableset
