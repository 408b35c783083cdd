// The start-up benchmark's reference: a bare custom-painted Qt window, started and timed
// like quillet (the same "startup: main" and "startup: first-frame" lines on stdout).
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

qint64 wallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

class Window final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 250));
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Quillet"));
    if (!painted_) {
      painted_ = true;
      std::printf("startup: first-frame %lld\n", static_cast<long long>(wallMicros()));
      std::fflush(stdout);
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const qint64 started = wallMicros();
  QApplication app(argc, argv);
  std::printf("startup: main %lld\n", static_cast<long long>(started));
  Window window;
  window.setWindowTitle(QStringLiteral("Quillet"));
  window.resize(480, 860);
  window.show();
  return app.exec();
}
