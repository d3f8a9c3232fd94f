// How the components raise a published event: the std::function field first, then the Qt
// signal of the same name, with the field's arguments in the signal's Qt types. Private to
// the component library.
//
// A new event's signal is one line in the class's signals section and one Raise call where
// the event is raised:  Raise(OnSomething, &TOrvanePlayer::something, args...);
#pragma once

#include <QMetaMethod>
#include <QPointer>
#include <QString>

#include <string>
#include <type_traits>

#include "OrvanePlayerUnit.h"

namespace Orvane {

namespace Detail {

/// A field's argument as the signal's parameter type.
template <typename To, typename From> decltype(auto) ToSignalArg(const From &value) {
  using T = std::decay_t<To>;
  if constexpr (std::is_same_v<T, QString> && std::is_same_v<From, std::string>)
    return QString::fromStdString(value);
  else if constexpr (std::is_same_v<T, From>)
    return static_cast<const From &>(value);
  else
    return static_cast<T>(value);
}

template <typename... Args> constexpr bool CarriesText() {
  return (std::is_same_v<std::decay_t<Args>, std::string> || ...);
}

} // namespace Detail

template <typename... SignalArgs>
bool TOrvanePlayer::Listens(void (TOrvanePlayer::*signal)(SignalArgs...)) const {
  return isSignalConnected(QMetaMethod::fromSignal(signal));
}

template <typename Field, typename... SignalArgs, typename... Args>
bool TOrvanePlayer::Raise(const Field &field, void (TOrvanePlayer::*signal)(SignalArgs...),
                          const Args &...args) {
  static_assert(sizeof...(SignalArgs) == sizeof...(Args), "the signal takes the field's arguments");
  const QPointer<TOrvanePlayer> alive(this);
  if (field) {
    // A copy: the handler may assign its own field anew, or clear it, while it runs.
    const Field handler = field;
    handler(this, args...);
  }
  if (!alive)
    return false;
  // A text is converted only for a slot; everything else costs an emit without receivers,
  // which Qt ends at its first check.
  if constexpr (Detail::CarriesText<Args...>()) {
    if (!Listens(signal))
      return true;
  }
  (this->*signal)(Detail::ToSignalArg<SignalArgs>(args)...);
  return !alive.isNull();
}

template <typename... SignalArgs>
bool TOrvaneMediaList::Listens(void (TOrvaneMediaList::*signal)(SignalArgs...)) const {
  return isSignalConnected(QMetaMethod::fromSignal(signal));
}

} // namespace Orvane
