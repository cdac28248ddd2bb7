/*
 * Maps a Windows version to web-view environment choices and to the frame decision.
 */
#include "lib/windows_version.hpp"

namespace terravo {

WebviewEnvironmentPlan planWebviewEnvironment(WindowsVersion v) {
    WebviewEnvironmentPlan plan;
    plan.lookForPrivateRuntime = v.major < 10 || (v.major == 10 && v.build < 17763);
    plan.softwareRendering = v.major < 10;
    return plan;
}

// 10.0.21999 returns true; 10.0.22000 returns false.
bool needsFrameTreatment(WindowsVersion v) { return !(v.major > 10 || (v.major == 10 && v.build > 21999)); }

}  // namespace terravo
