#pragma once
// The host program: application, single instance, services, the window, the app library.

namespace host {

int runHost(int argc, char** argv);

}  // namespace host
