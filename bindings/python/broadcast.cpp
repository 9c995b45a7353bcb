// Arguments broadcast against each other, checked before any is used.
#include "broadcast.h"

#include <climits>
#include <cstddef>
#include <type_traits>

namespace gaunt_python {
namespace {

// The last axis varies fastest in C order, so it is peeled off first: in the shape (2, 3), flat 5
// gives 5 % 3 = 2, then 5 / 3 = 1 and 1 % 2 = 1, written "[1, 2]". No extent may be zero, or the
// division fails; callers pass the position of an element that exists, which rules that out.
std::string Place(const std::vector<py::ssize_t>& shape, py::ssize_t flat) {
    std::vector<py::ssize_t> index(shape.size());
    for (std::size_t d = shape.size(); d-- > 0;) {
        index[d] = flat % shape[d];
        flat /= shape[d];
    }
    std::string text = "[";
    for (std::size_t d = 0; d < index.size(); ++d) text += (d == 0 ? "" : ", ") + std::to_string(index[d]);
    return text + "]";
}

py::tuple Tuple(const std::vector<py::ssize_t>& shape) {
    py::tuple tuple(shape.size());
    for (std::size_t d = 0; d < shape.size(); ++d) tuple[d] = py::int_(shape[d]);
    return tuple;
}

std::string ShapeText(const py::array& array) { return std::string(py::str(py::tuple(array.attr("shape")))); }

py::array AsArray(const py::object& value) { return py::module_::import("numpy").attr("asarray")(value); }

// A C-ordered copy of `array` (or the array itself, when it is one) of the
// element type T, made by numpy: a failed allocation is a MemoryError naming
// `what` and the size.
template <class T>
py::array_t<T, py::array::c_style> Copy(const std::string& what, const py::object& array) {
    using Array = py::array_t<T, py::array::c_style>;
    const py::object numpy = py::module_::import("numpy");
    const py::array source = AsArray(array);
    const py::object copy = Allocated(what, static_cast<long double>(source.size()), sizeof(T), [&] {
        return numpy.attr("asarray")(source, py::arg("dtype") = py::dtype::of<T>(), py::arg("order") = "C");
    });
    // The type and the order already match here, so the cast only changes the C++ type and copies
    // no elements.
    return copy.cast<Array>();
}

// The elements of an integer array, each checked to fit a C int: the
// element out of range is named by its place in the argument.
template <class Wide>
py::array_t<int, py::array::c_style> Narrowed(const char* name, const py::array& array) {
    // Widening to 64 bits first lets one loop check integers of every width, and keeps the value
    // whole for the message.
    const auto wide = Copy<Wide>(std::string(name) + ": its copy as integers", array);
    std::vector<py::ssize_t> shape(wide.shape(), wide.shape() + wide.ndim());
    auto narrow =
        Allocated(std::string(name) + ": its copy as C ints", static_cast<long double>(wide.size()), sizeof(int), [&] {
            return py::object(py::array_t<int, py::array::c_style>(shape));
        }).template cast<py::array_t<int, py::array::c_style>>();
    const Wide* from = wide.data();
    int* to = narrow.mutable_data();
    for (py::ssize_t k = 0; k < wide.size(); ++k) {
        const Wide value = from[k];
        bool fits = value <= static_cast<Wide>(INT_MAX);
        // Only signed types need the lower bound. Cast to unsigned long long, INT_MIN becomes 2^64
        // - 2^31, and the comparison would refuse small values such as 0.
        if constexpr (std::is_signed_v<Wide>) fits = fits && value >= static_cast<Wide>(INT_MIN);
        // For m of the shape (2, 3), a value of 3000000000 at k = 5 reads "m[1, 2] = 3000000000 is
        // out of range"; a zero-dimensional array has no place to name and gives "m = 3000000000
        // ...".
        if (!fits)
            RaisePython(PyExc_ValueError, std::string(name) + (shape.empty() ? "" : Place(shape, k)) + " = " +
                                              std::to_string(value) + " is out of range");
        to[k] = static_cast<int>(value);
    }
    return narrow;
}

// An integer argument as an array of C ints in its own shape. A Python or
// numpy integer goes the way of a single call's index (CInt); anything else
// is taken as numpy takes it, and must hold integers.
py::array_t<int, py::array::c_style> Integers(const char* name, const py::object& value) {
    // Arrays are kept out first because numpy's array type has the index slot whatever its shape,
    // so PyIndex_Check alone would take them too. A Python bool is an integer here, so True
    // becomes 1.
    if (!py::isinstance<py::array>(value) && PyIndex_Check(value.ptr())) {
        // An empty shape makes a zero-dimensional array, which still holds one element.
        py::array_t<int, py::array::c_style> one(std::vector<py::ssize_t>{});
        *one.mutable_data() = CInt(name, value);
        return one;
    }
    py::array array;
    try {
        array = AsArray(value);
    } catch (const py::error_already_set&) {
        RaisePython(PyExc_TypeError, std::string(name) + " = " + std::string(py::repr(value)) +
                                         " is neither an integer nor an array of integers");
    }
    // The kind decides, not the values: [1.0, 2.0] is refused although both are whole, and so are
    // an array of bools and an empty list, which numpy makes an array of doubles.
    const char kind = array.dtype().kind();
    if (kind == 'i') return Narrowed<long long>(name, array);
    if (kind == 'u') return Narrowed<unsigned long long>(name, array);
    if (array.ndim() == 0)
        RaisePython(PyExc_TypeError, std::string(name) + " = " + std::string(py::repr(value)) + " is not an integer");
    RaisePython(PyExc_TypeError,
                std::string(name) + " is an array of " + std::string(py::str(array.dtype())) + ", not of integers");
}

// An array spread to the shape, laid out afresh in C order.
template <class T>
py::array_t<T, py::array::c_style> Spread(const char* name, const py::array& array,
                                          const std::vector<py::ssize_t>& shape) {
    // broadcast_to gives a view that repeats elements through zero strides. Copy lays it out
    // contiguously, so that one flat k means the same place in every argument.
    const py::object view = py::module_::import("numpy").attr("broadcast_to")(array, Tuple(shape));
    return Copy<T>(std::string(name) + ": its copy spread to the shape " + std::string(py::str(Tuple(shape))), view);
}

}  // namespace

LongDoubleArray Reals(const char* name, const py::object& value) {
    py::array array;
    try {
        array = AsArray(value);
    } catch (const py::error_already_set&) {
        RaisePython(PyExc_ValueError, std::string(name) + " must be real, got " + std::string(py::repr(value)));
    }
    // The array is made without asking for a type, so that its own kind can be seen. Asking numpy
    // for long doubles at once could parse texts before they are refused.
    const char kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'f')
        RaisePython(PyExc_ValueError, std::string(name) + " must be real, got " + std::string(py::repr(value)));
    return Copy<long double>(std::string(name) + ": its extended copy", array);
}

// Works in three passes: convert each argument in its own shape, find the common shape, spread
// each argument to it. The integers come first in names and arrays, so positions below
// integers.size() are integers and the rest reals; the last two loops rely on that order.
Broadcast::Broadcast(const std::vector<Argument>& integers, const std::vector<Argument>& reals) {
    std::vector<const char*> names;
    std::vector<py::array> arrays;
    for (const auto& [name, value] : integers) {
        // Only the pointer is kept, so the name must live as long as this object, as a string
        // literal does.
        integerNames_.push_back(name);
        names.push_back(name);
        arrays.push_back(Integers(name, value));
    }
    for (const auto& [name, value] : reals) {
        names.push_back(name);
        arrays.push_back(Reals(name, value));
    }
    py::tuple shapes(arrays.size());
    for (std::size_t i = 0; i < arrays.size(); ++i) shapes[i] = arrays[i].attr("shape");
    try {
        // (2, 1) and (3,) give (2, 3). Scalars alone give the empty tuple, which leaves shape_
        // empty; Where and Returned know a scalar call by that.
        const py::tuple common = py::module_::import("numpy").attr("broadcast_shapes")(*shapes);
        for (const py::handle extent : common) shape_.push_back(extent.cast<py::ssize_t>());
    } catch (const py::error_already_set&) {
        std::string text;
        for (std::size_t i = 0; i < arrays.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::string(names[i]) + " " + ShapeText(arrays[i]);
        RaisePython(PyExc_ValueError, "the shapes of the arguments do not broadcast together: " + text);
    }
    // Starting from 1, the product is 1 for scalars. An extent of 0 makes the size 0, so the loops
    // over the elements do not run and the result is an empty array.
    for (const py::ssize_t extent : shape_) size_ *= extent;
    for (std::size_t i = 0; i < integers.size(); ++i) {
        integers_.push_back(Spread<int>(names[i], arrays[i], shape_));
        // The pointer is taken while the interpreter lock is held, because Integer reads through
        // it without the lock. The array kept in integers_ holds the memory alive; growth of the
        // vector moves the handle, not the elements.
        integerData_.push_back(integers_.back().data());
    }
    for (std::size_t i = integers.size(); i < arrays.size(); ++i) {
        reals_.push_back(Spread<long double>(names[i], arrays[i], shape_));
        realData_.push_back(reals_.back().data());
    }
}

std::string Broadcast::Where(py::ssize_t k) const {
    if (shape_.empty()) return "";
    std::string names = "(", values = "(";
    for (std::size_t i = 0; i < integers_.size(); ++i) {
        if (i > 0) {
            names += ", ";
            values += ", ";
        }
        names += integerNames_[i];
        values += std::to_string(Integer(i, k));
    }
    return names + ") = " + values + ") at " + Place(shape_, k) + ": ";
}

py::object Broadcast::Returned(const py::array& result) const {
    // Indexing a zero-dimensional array with the empty tuple is numpy's way to get its one element
    // as a scalar.
    if (shape_.empty()) return result[py::tuple()];
    return result;
}

}  // namespace gaunt_python
