#include <gtest/gtest.h>

#include <QLabel>

#include "app/form5.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

// The version is set once, in CMake; the window's title and About show that one, in
// every language.
TEST(Version, TitleAndAboutShowCMakesVersion) {
  const QString label = QStringLiteral(VEHIQUO_CMAKE_VERSION_LABEL);
  const QString title =
      QStringLiteral("Vehiquo " VEHIQUO_CMAKE_VERSION) + (label.isEmpty() ? QString() : ' ' + label);
  for (const int language : {1031, 1033, 1036}) {
    testing::Window window(language);
    window.Show();
    EXPECT_EQ(window.form->windowTitle(), title) << language;
    EXPECT_TRUE(window.form->Form5->HTMLabel1->text().contains("<u>" + title + "</u>")) << language;
  }
}

}  // namespace
}  // namespace vehiquo
