// riradevir-cli: the board from scripts.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Passes the arguments without the program name, and tells RunCli whether standard output is a
  // terminal.
  return riradevir::cli::RunCli(args, {std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1});
}
