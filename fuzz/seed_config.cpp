// Writes the demo service's configuration documents, every variant it serves, as seeds for
// the remote configuration harness: seed_config <folder>.
#include <fstream>
#include <string>

#include "Routes.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const char* pszVariant : {"full", "empty", "missing", "partial", "nonhttp", "broken"}) {
    std::ofstream out(std::string(argv[1]) + "/config-" + pszVariant + ".xml", std::ios::binary);
    out << ConfigDocument(pszVariant, "http://127.0.0.1:8080");
    if (!out) return 1;
  }
  return 0;
}
