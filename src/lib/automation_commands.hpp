#pragma once
// Commands that exist only when the app runs under test automation: an echo
// through the command table and a burst of events from host threads, so the
// end-to-end tests can measure and check both paths in the real web view.
#include "lib/command_router.hpp"
#include "lib/event_sink.hpp"

namespace terravo {

void registerAutomationCommands(CommandRouter& router, EventSink& events);

}  // namespace terravo
