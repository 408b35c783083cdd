/*
 * Sets one environment variable to 1 and then to 0, expecting ui::reducedMotion() to follow the
 * current value each time.
 */
#include <gtest/gtest.h>
#include <QByteArray>
#include <QtGlobal>

#include "platform/ui/reduced_motion.h"

TEST(ReducedMotion, EnvironmentForcesIt) {
  const QByteArray saved = qgetenv("QUILLET_REDUCED_MOTION");
  qputenv("QUILLET_REDUCED_MOTION", "1");
  EXPECT_TRUE(ui::reducedMotion());
  qputenv("QUILLET_REDUCED_MOTION", "0");
  EXPECT_FALSE(ui::reducedMotion());
  qputenv("QUILLET_REDUCED_MOTION", saved);
}
