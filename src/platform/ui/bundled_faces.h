#pragma once
// The app's bundled faces kept as files in the user's cache folder. fontconfig keeps what it
// read of a folder's faces in a cache of its own, so a start that hands it this folder gets the
// faces listed with the system's at almost no cost, where registering them from the app
// library's resources has fontconfig read every face's character map again (about five
// milliseconds on the way to the first frame). The folder is named after the faces' contents,
// so other faces (another version of the app) get a folder of their own.
#include <QByteArrayView>
#include <QString>
#include <utility>
#include <vector>

namespace ui {

// The faces' file names (as in the app's resources and the folder) and sizes.
std::vector<std::pair<QString, qint64>> bundledFaceFiles();

// ${XDG_CACHE_HOME:-$HOME/.cache}/quillet/faces-<digest of the faces>; empty without a home.
// Needs no application object.
QString bundledFacesFolder();

// Whether the folder holds every face at its size (a face cut short is not listed). Any thread.
bool bundledFacesComplete(const QString& folder = bundledFacesFolder());

// Writes the faces (file name, bytes) into the folder unless it holds them already, whole or
// not at all (a start never lists half a face), and removes the folders of other faces. A face
// of another size is taken for damaged and the folder written again. Any thread; answers
// whether the folder now holds them.
bool storeBundledFaces(const std::vector<std::pair<QString, QByteArrayView>>& faces,
                       const QString& folder = bundledFacesFolder());

}  // namespace ui
