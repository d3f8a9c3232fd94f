// TLibVlcLogRecord: libvlc's error messages of one instance, for the players' error texts.
#include "OrvaneLogRecord.h"

#include <cstdio>
#include <cstring>

namespace Orvane {

void CutUtf8Text(std::string &text, size_t max) {
  if (text.size() <= max || max < 3)
    return;
  size_t end = max - 3;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  text += "...";
}

uint64_t TLibVlcLogRecord::Mark() const {
  std::lock_guard<std::mutex> guard(lock);
  return count;
}

void TLibVlcLogRecord::AddError(const char *module, const char *text) {
  std::string line;
  if (module && *module && std::strcmp(module, "main") != 0) {
    line = module;
    line += ": ";
  }
  line += text ? text : "";
  // libvlc ends some messages with a line break.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  CutUtf8Text(line, MaxTextBytes);
  std::lock_guard<std::mutex> guard(lock);
  entries.push_back({++count, std::move(line)});
  if (entries.size() > MaxEntries)
    entries.pop_front();
}

std::string TLibVlcLogRecord::ErrorsBetween(uint64_t from, uint64_t to) const {
  std::string out;
  std::lock_guard<std::mutex> guard(lock);
  for (auto e = entries.begin(); e != entries.end(); ++e) {
    if (e->number <= from || e->number > to)
      continue;
    bool seen = false;
    for (auto d = entries.begin(); d != e && !seen; ++d)
      seen = d->number > from && d->text == e->text;
    if (seen)
      continue;
    if (!out.empty())
      out += '\n';
    out += e->text;
  }
  return out;
}

void TLibVlcLogRecord::SetHandler(TLogHandler h) {
  auto next = h ? std::make_shared<const TLogHandler>(std::move(h)) : nullptr;
  std::lock_guard<std::mutex> guard(lock);
  handler = std::move(next);
}

std::string TLibVlcLogRecord::VideoOutput() const {
  std::lock_guard<std::mutex> guard(lock);
  return videoOutput;
}

namespace {

// How libvlc tells, at debug level, which module it chose for a capability: the
// capability's name and the module's ("using vout display module \"xcb_x11\"").
constexpr char ModuleChoiceFormat[] = "using %s module \"%s\"";

} // namespace

void TLibVlcLogRecord::Callback(void *data, int level, const libvlc_log_t *ctx,
                                const char *fmt, va_list args) {
  auto *self = static_cast<TLibVlcLogRecord *>(data);
  if (!self || !fmt)
    return;
  // Only this very format is read, so its two arguments are known to be texts.
  const char *videoOutput = nullptr;
  if (level == LIBVLC_DEBUG && std::strcmp(fmt, ModuleChoiceFormat) == 0) {
    va_list choice;
    va_copy(choice, args);
    const char *capability = va_arg(choice, const char *);
    const char *module = va_arg(choice, const char *);
    va_end(choice);
    if (capability && module && std::strcmp(capability, "vout display") == 0)
      videoOutput = module;
  }
  std::shared_ptr<const TLogHandler> h;
  {
    std::lock_guard<std::mutex> guard(self->lock);
    h = self->handler;
    if (videoOutput)
      self->videoOutput = videoOutput;
  }
  // Debug messages come by the hundred; only errors are formatted for the record itself.
  if (level < LIBVLC_ERROR && !h)
    return;
  // A message may quote a huge location: the buffer cuts it.
  char buffer[2048];
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  std::string text = n >= 0 ? buffer : "";
  if (n >= static_cast<int>(sizeof buffer))
    CutUtf8Text(text, sizeof buffer - 8);
  const char *module = nullptr;
  const char *file = nullptr;
  unsigned line = 0;
  if (ctx)
    libvlc_log_get_context(ctx, &module, &file, &line);
  if (level >= LIBVLC_ERROR)
    self->AddError(module, text.c_str());
  // The handler runs outside the lock: it may take as long as it likes.
  if (h)
    (*h)(level, module ? module : "", text);
}

} // namespace Orvane
