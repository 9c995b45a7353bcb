#pragma once
// One translation's rows in the normalisation asked for, by the method asked
// for: the one walk over the elements behind every sink.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gaunt/translation/translation.h>

#include "element_bounds.h"
#include "plan_parts.h"
#include "recurrence.h"
#include "stop_poll.h"

namespace gaunt::translation::detail {

class DirectRows;

// The method that serves a request: Direct as asked, and Fast by rotation
// except for regular waves above order 20, where the regular wave's coaxial
// recurrence loses digits (measured at order 100: 1e-14 of a row's norm at
// kd = 20, 4e-9 at kd = 50, 2e-13 at kd = 250) and the q-sums serve instead.
Method MethodFor(const Plan::Parts& parts, const Options& o);

class RowMaker {
public:
    RowMaker(const Plan::Parts& parts, const Displacement& d, const Options& o, const Poll& poll);
    ~RowMaker();
    // Rows [first, end) into A and B, row r from element (r - first) Columns() on.
    // The members of `bounds` that are not null receive each element's
    // error bound at the same place (element_bounds.h); certified elements
    // get half an ulp of their larger part.
    void Form(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll, ElementBounds bounds = {});

    // Rows [first, end) as doubles (checks.h: ElementToDouble) straight from
    // the recurrence, when it serves them; false, with nothing written,
    // when it does not.
    bool FormDoubles(std::size_t first, std::size_t end, DoubleComplex* A, DoubleComplex* B, const Poll& poll,
                     const std::string& where);

    // Of the last Form with bounds under the certified accuracy: the
    // elements it took, and those it took on the certified path.
    std::size_t Elements() const { return elements_; }
    std::size_t Recomputed() const { return recomputed_; }

private:
    void FormByRecurrence(RecurrenceOutput out, const Poll& poll) const;
    void FormFast(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll, ElementBounds bounds);
    void FormRotated(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                     ElementBounds bounds);
    void FormCertified(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                       ElementBounds bounds);

    const Plan::Parts& parts_;
    Displacement d_;
    Options o_;
    std::unique_ptr<DirectRows> direct_;
    std::size_t elements_ = 0, recomputed_ = 0;
};

// The blocks of rows that buffered sinks form at a time: whole degrees, as
// many as keep a block of A and B within a few tens of megabytes.
std::vector<std::pair<std::size_t, std::size_t>> RowBlocks(const Plan::Parts& parts);
std::size_t LargestRowBlock(const Plan::Parts& parts);

// p' = A p + B q, q' = B p + A q for `vectors` vectors (x: p then q,
// Columns() each; y: p' then q', Rows() each).
void ApplyOne(const Plan::Parts& parts, const Displacement& d, const Options& o, std::size_t vectors, const Complex* x,
              Complex* y, const Poll& poll);

}  // namespace gaunt::translation::detail

namespace gaunt::translation::detail {

// Elements of A (or B) in the largest block of RowBlocks.
std::uint64_t LargestBlockElements(const Plan::Parts& parts);

// Throws NotEnoughMemory, naming the bytes, when the working memory of a
// request exceeds what the machine can give now.
void RequireMemory(const Plan& plan, Sink sink, std::size_t count, std::size_t amount, const Options& o);

}  // namespace gaunt::translation::detail
