#pragma once
// Start-up work that needs neither the UI thread nor Qt's fonts, begun on a thread of its own
// so it runs beside the application's and the app library's start instead of before the first
// frame. The thread joins when the returned object goes.
#include <QString>
#include <thread>

namespace host {

// fontconfig's configuration and font caches; needs no application object. The bundled faces'
// folder is listed with the system's faces when fontconfig has a cache of it: `facesListed`
// says so once the thread has joined.
std::jthread warmUpFontconfig(const QString& facesFolder, bool& facesListed);

// After the first frame of a start that could not list them: fontconfig reads the faces'
// folder, if an earlier start stored it, and keeps its cache of them for the next start.
std::jthread cacheFaces(const QString& facesFolder);

// Maps and relocates the app library while the host starts its services; the host's own load
// of the same path then finds it in place. Its static initialisers run on that thread: they
// make constants, providers and the resources' registration only.
std::jthread warmUpLibrary(const QString& path);

// The session bus connection; needs the application object and must end before it.
std::jthread warmUpSessionBus();

}  // namespace host
