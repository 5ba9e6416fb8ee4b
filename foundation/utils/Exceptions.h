#pragma once
/// The error kinds the foundation's helpers raise, named as callers catch them.

#include <stdexcept>

namespace foundation {

/// An operation that is not valid in the object's current state ("Sequence contains no elements",
/// "Collection was modified; enumeration operation may not execute.").
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace foundation
