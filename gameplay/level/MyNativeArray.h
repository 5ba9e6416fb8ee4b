#pragma once
/// A plain view of a contiguous array: length and first element, indexed without a bounds check.

#include <cassert>
#include <vector>

namespace gameplay {

template <typename T>
struct MyNativeArray {
  int length = 0;
  T* pointer = nullptr;

  MyNativeArray() = default;
  MyNativeArray(T* data, int count) : length(count), pointer(data) {}
  /// A view of the vector's storage; valid while the vector is neither resized nor destroyed.
  explicit MyNativeArray(std::vector<T>& v) : length(static_cast<int>(v.size())), pointer(v.data()) {}

  T& operator[](int index) const {
    assert(index >= 0 && index < length);
    return pointer[index];
  }
};

}  // namespace gameplay
