// OrvaneEntryPoints: the process-wide table of libvlc entry points, one slot per row of
// OrvaneEntryPoints.def (Orvane::libvlc_new and so on), filled by the loader. No Qt here.
#pragma once

#include <vlc/vlc.h>

#include "OrvaneExport.h"

// libvlc 4.0.0's asynchronous stops, which libvlc 3's headers do not declare, declared in
// the global namespace, so that decltype works for every row alike (no target links
// libvlc, so these are never defined or called).
extern "C" {
/// libvlc 4.0.0's asynchronous stop of a media player (declared for its slot's type).
int libvlc_media_player_stop_async(libvlc_media_player_t *p_mi);
/// libvlc 4.0.0's asynchronous stop of a media list player (declared for its slot's type).
void libvlc_media_list_player_stop_async(libvlc_media_list_player_t *p_mlp);
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#endif

namespace Orvane {
/// One slot per libvlc function, typed with its libvlc signature and named after it.
/// A call through a slot is a plain indirect call.
#define EP(name, block, removed, neutral, kind) extern ORVANE_CORE_EXPORT decltype(&::name) name;
#include "OrvaneEntryPoints.def"
#undef EP
} // namespace Orvane

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif
