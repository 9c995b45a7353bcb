#pragma once
// The direct method: each element from the q-sums of its definition, one
// canonical element's two sums serving up to four elements (index_parts.h).
#include <cstddef>
#include <memory>
#include <vector>

#include <gaunt/translation/translation.h>

#include "element_bounds.h"
#include "plan_parts.h"
#include "stop_poll.h"
#include "wave_table.h"

namespace gaunt::translation::detail {

// The degree n of the wave at `index` (index = n(n+1)+m-1).
int DegreeOf(std::size_t index);
// Its order m.
int OrderOf(std::size_t index);

class DirectRows {
public:
    // Makes the plan's index parts first if no request has yet (polling).
    DirectRows(const Plan::Parts& parts, const Displacement& d, Wave w, unsigned threads, const Poll& poll);
    ~DirectRows();
    // Rows [first, end) in the normalisation z into A and B, row r from
    // element (r - first) Columns() on; every element of them is written.
    // Where `bounds` asks for them, each element's error bound goes to the
    // same place of its arrays (the values' bits are those of a walk
    // without bounds).
    void Form(Normalization z, std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
              ElementBounds bounds = {});

private:
    const Plan::Parts& parts_;
    const HeldParts& held_;
    Displacement d_;
    Wave wave_;
    WaveTable waves_;
    // Beside each value of waves_, a bound on the size its error is
    // relative to (made on the first request for bounds).
    std::vector<long double> sizes_;
    std::size_t sizeStride_ = 0;
    void MakeSizes();
    std::unique_ptr<correctly_rounded::FamilyWriter> families_;  // for the blocks not held
};

}  // namespace gaunt::translation::detail
