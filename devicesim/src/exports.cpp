/*
 * Gives c_exports.inc, included below, a backend() that returns Simulator::instance().
 */
#include "simulator.hpp"

namespace {
devicesim::Simulator& backend() { return devicesim::Simulator::instance(); }
}  // namespace

#include "c_exports.inc"
