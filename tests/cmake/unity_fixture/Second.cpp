/*
 * Returns 2 from a file-local constant named differently from First.cpp's.
 */
namespace {
constexpr int kSecondPart = 2;
}  // namespace

int Second() { return kSecondPart; }
