// TArgcArgs: the argument vector handed to libvlc_new, held inline in the object.
#include "OrvaneUnit.h"
#include "OrvaneArgs.h"
#include "OrvaneHelpers.h"

namespace Orvane {

namespace {

// The text that the pointer of an empty argument points at.
const char EmptyText[] = "";

} // namespace

TArgcArgs::TArgcArgs() = default;

TArgcArgs::TArgcArgs(const std::vector<std::u16string> &args, bool skipBlank, bool allowDuplicates)
    : TArgcArgs() {
  AddWideArray(args, skipBlank, allowDuplicates);
}

TArgcArgs::~TArgcArgs() { Clear(); }

void TArgcArgs::Clear() {
  // Slots at and above count are empty already.
  for (int32_t i = 0; i < count; ++i) {
    std::string().swap(strings[i]);
    pointers[i] = nullptr;
  }
  count = 0;
}

int32_t TArgcArgs::Add(const std::string &arg, bool skipBlank, bool allowDuplicates) {
  if (skipBlank && IsBlank(arg))
    return count;
  if (!allowDuplicates)
    for (int32_t i = 0; i < count; ++i)
      if (strings[i] == arg)
        return count;
  if (count < Capacity) {
    strings[count] = arg;
    pointers[count] = arg.empty() ? EmptyText : strings[count].c_str();
    ++count;
  }
  return count;
}

int32_t TArgcArgs::AddWideArray(const std::vector<std::u16string> &args, bool skipBlank,
                                bool allowDuplicates) {
  for (const std::u16string &arg : args)
    Add(Utf16ToUtf8(arg), skipBlank, allowDuplicates);
  return count;
}

int32_t TArgcArgs::AddStrings(const std::vector<std::string> &lines, bool skipBlank,
                              bool allowDuplicates) {
  for (const std::string &line : lines)
    Add(line, skipBlank, allowDuplicates);
  return count;
}

} // namespace Orvane
