namespace {
constexpr int kPart = 3;  // the same file-local name as First.cpp's
}  // namespace

int Alone() { return kPart; }
