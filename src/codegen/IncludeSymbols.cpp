#include "codegen/IncludeSymbols.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "model/Text.h"

namespace vx {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::set<std::string> ReadSymbols(const std::string& includeName) {
  std::set<std::string> symbols;
  std::vector<std::string> folders;
  if (const char* env = std::getenv("VORLIX_GPUTILS_HEADERS"); env && *env) folders.push_back(env);
  folders.push_back("/usr/share/gputils/header");
  folders.push_back("/usr/local/share/gputils/header");
  for (const std::string& folder : folders) {
    std::ifstream in(folder + "/" + Lower(includeName));
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line.substr(0, line.find(';')));
      std::string name, directive;
      if (!(words >> name >> directive)) continue;
      if (UpperAscii(directive) == "EQU") symbols.insert(UpperAscii(name));
    }
    break;
  }
  return symbols;
}

}  // namespace

const std::set<std::string>& IncludeSymbols(const std::string& includeName) {
  static std::mutex lock;
  static std::map<std::string, std::set<std::string>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(includeName);
  if (it == cache.end()) it = cache.emplace(includeName, ReadSymbols(includeName)).first;
  return it->second;
}

}  // namespace vx
