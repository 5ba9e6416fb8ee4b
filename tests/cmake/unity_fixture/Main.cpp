/*
 * Prints the values of six separate files: 1 2 3 4 5 6.
 */
#include <cstdio>

int First();
int Second();
int Alone();
int PartA();
int PartB();
int PartC();

int main() {
  std::printf("%d %d %d %d %d %d\n", First(), Second(), Alone(), PartA(), PartB(), PartC());
  return 0;
}
