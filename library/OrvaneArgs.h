// TArgcArgs: the start-argument vector that TOrvane hands to libvlc_new. Private to the
// library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

/// A fixed-capacity argument vector for libvlc_new: 1024 UTF-8 strings and their pointers,
/// held inline. Arguments beyond the 1024th are dropped silently.
class TArgcArgs {
public:
  /// The most arguments the vector holds.
  static constexpr int Capacity = 1024;

  /// An empty vector.
  TArgcArgs();
  /// Clear, then AddWideArray with the three arguments.
  TArgcArgs(const std::vector<std::u16string> &args, bool skipBlank, bool allowDuplicates);
  /// Destroys the vector and its strings.
  ~TArgcArgs();
  /// Not copyable: ArgVector points into the object itself.
  TArgcArgs(const TArgcArgs &) = delete;
  /// Not assignable, for the same reason.
  TArgcArgs &operator=(const TArgcArgs &) = delete;

  /// Empties every slot.
  void Clear();
  /// Appends one UTF-8 argument unless it is blank (with skipBlank) or already present
  /// (exact comparison, unless allowDuplicates); returns the count afterwards.
  int32_t Add(const std::string &arg, bool skipBlank, bool allowDuplicates);
  /// Add of each UTF-16 element, encoded as UTF-8.
  int32_t AddWideArray(const std::vector<std::u16string> &args, bool skipBlank, bool allowDuplicates);
  /// Add of each (already UTF-8) line.
  int32_t AddStrings(const std::vector<std::string> &lines, bool skipBlank, bool allowDuplicates);
  /// Number of arguments.
  int32_t ArgCount() const { return count; }
  /// The argv to hand to libvlc_new; valid while this object lives.
  const char *const *ArgVector() const { return pointers; }

private:
  std::string strings[Capacity];
  const char *pointers[Capacity] = {};
  int32_t count = 0;
};

} // namespace Orvane
