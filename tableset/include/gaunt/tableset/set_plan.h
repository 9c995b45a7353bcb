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
// The shard rule, the same on every machine and for every run: each file is
// weighed by the work of writing it in the set's arithmetic (FileWork, a
// model measured on this code: bytes alone would weigh a position file, which
// a core writes in a nanosecond a byte, like a correctly rounded coefficient
// file, which takes it tens). The files are taken heaviest first (equal work
// by name), and each goes to the shard with the least work so far (of
// equally light shards, the one of the lowest number). Shard K of M
// (1 <= K <= M) is the files that went to shard K. The work of the shards
// then differs by at most that of one of the lighter files. The files are
// the same for both arithmetics; the shards are not, since the work is not:
// the shards of a set are those of its arithmetic.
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

// The work of writing `file` of the set of N in `arithmetic`, in picoseconds
// of one core of the machine it was measured on: a weight, not a forecast.
std::uint64_t FileWork(std::int32_t N, const SetFile& file, Arithmetic arithmetic);

// Shard K of M, as --shard K/M names it.
struct Shard {
    std::int64_t index = 1;  // K
    std::int64_t count = 1;  // M
};

// Throws ShardOutOfRange unless 1 <= K <= M.
void CheckShard(const Shard& shard);

// The files of shard K of M of the set of N in `arithmetic`, heaviest first;
// empty for a shard beyond the number of files. Throws ShardOutOfRange.
std::vector<SetFile> ShardFiles(std::int32_t N, const Shard& shard, Arithmetic arithmetic);

}  // namespace gaunt::tableset
