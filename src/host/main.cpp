// The host program: creates the application and its one window, then loads the app library.
#include <QApplication>
#include <QCoreApplication>
#include <QLibrary>
#include <QWidget>
#include <cstdio>

#include "platform/services/app_entry.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  QWidget window;
  QLibrary lib(QCoreApplication::applicationDirPath() + "/libquillet_app.so");
  auto abi = reinterpret_cast<int (*)()>(lib.resolve("quillet_app_abi_version"));
  auto start =
      reinterpret_cast<int (*)(const platform::HostContext*)>(lib.resolve("quillet_app_start"));
  if (!abi || !start || abi() != platform::kAppAbiVersion) {
    std::fprintf(stderr, "quillet: cannot load the app library: %s\n",
                 qPrintable(lib.errorString()));
    return 1;
  }
  platform::HostContext ctx;
  ctx.window = &window;
  if (start(&ctx) != 0) return 1;
  return app.exec();
}
