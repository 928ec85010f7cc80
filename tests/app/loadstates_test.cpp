/*
 * Checks which main-window controls are enabled, checked or empty in three situations: before any
 * load, after loading a generated game folder, and after a load that fails. Each test builds a
 * GameFixture folder, hands it to the window through ChooseGameFolder and presses Button26 to
 * load. The Window fixture records message boxes in dialogs.Messages instead of showing them.
 * ExpectNotLoaded bundles all not-loaded expectations so each test can check that state in one
 * call.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "support/gamefixture.h"
#include "windowfixture.h"

namespace vehiquo {
namespace {

using testing::GameFixture;
using testing::Window;

// These are groups of control names whose enabled state changes together between the loaded and
// not-loaded states.
const char* const kModeButtons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};
const char* const kPageOneInputs[] = {"ComboBox1", "ComboBox2",  "ComboBox3",  "ComboBox6", "ComboBox7",
                                      "ComboBox9", "ComboBox10", "ComboBox11", "Edit16",    "Edit18",
                                      "Edit25",    "Edit30",     "Label1",     "Label8",    "Label13",
                                      "Label29",   "Label35"};
const char* const kDeleteInputs[] = {"StringGrid1", "Button25", "Button28", "CheckBox2", "Edit32", "Label38"};
const char* const kSearchOptions[] = {"RadioButton5", "RadioButton6", "RadioButton7", "RadioButton8"};
const char* const kManufacturerInputs[] = {"Label39", "Edit1", "CheckBox3", "Label9"};

// Asserts that each named control exists, then compares its enabled state, tagging failures with
// the when text. A failed ASSERT_NE returns only from this helper, so the calling test keeps
// running.
void ExpectEnabled(const Window& window, const char* const* names, std::size_t count, bool enabled,
                   const std::string& when) {
  for (std::size_t i = 0; i < count; ++i) {
    auto* control = window.Find<QWidget>(names[i]);
    ASSERT_NE(control, nullptr) << names[i];
    EXPECT_EQ(control->isEnabled(), enabled) << names[i] << " " << when;
  }
}

// Deduces the array length, so callers pass the arrays above without giving a count.
template <std::size_t N>
void ExpectEnabled(const Window& window, const char* const (&names)[N], bool enabled,
                   const std::string& when) {
  ExpectEnabled(window, names, N, enabled, when);
}

// Beyond the disabled controls, the not-loaded state also has these properties: no search option
// is checked, several combos have no selection, the name fields are empty, Panel1 is shown inside
// GroupBox1, and RadioButton1 and RadioButton3 are checked.
void ExpectNotLoaded(const Window& window, const std::string& when) {
  ExpectEnabled(window, kModeButtons, false, when);
  ExpectEnabled(window, kPageOneInputs, false, when);
  ExpectEnabled(window, kDeleteInputs, false, when);
  ExpectEnabled(window, kSearchOptions, false, when);
  for (const char* name : {"Button22", "Button23", "Button17", "CheckBox4"})
    EXPECT_FALSE(window.Find<QWidget>(name)->isEnabled()) << name << when;
  // The About window has a Button1 of its own.
  EXPECT_FALSE(window.Find<QWidget>("GroupBox2")->findChild<QWidget*>("Button1")->isEnabled()) << when;
  for (const char* name : kSearchOptions)
    EXPECT_FALSE(window.Find<QRadioButton>(name)->isChecked()) << name << when;
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox6", "ComboBox9", "ComboBox11"})
    EXPECT_EQ(window.Find<QComboBox>(name)->currentIndex(), -1) << name << when;
  for (const char* name : {"Edit1", "Edit16", "Edit18", "Edit32"})
    EXPECT_TRUE(window.Find<QLineEdit>(name)->text().isEmpty()) << name << when;
  EXPECT_TRUE(window.Find<QWidget>("Panel1")->isVisibleTo(window.Find<QWidget>("GroupBox1")));
  EXPECT_TRUE(window.Find<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_TRUE(window.Find<QRadioButton>("RadioButton3")->isChecked());
}

TEST(LoadStates, BeforeAnyLoadTheWindowIsNotLoaded) {
  Window window;
  window.Show();
  ExpectNotLoaded(window, "at start");
}

// The loaded state for the edge sizes of the car and manufacturer tables.
TEST(LoadStates, LoadedStateFollowsTheTableSizes) {
  struct Case {
    int cars;
    int manufacturers;
    bool canDelete;
    bool canAddManufacturer;
  };
  // With one car the delete inputs and search options stay disabled, while two cars enable them.
  // With 31 manufacturers the manufacturer inputs are enabled; with 32 they are not.
  const Case cases[] = {{1, 5, false, true}, {2, 31, true, true}, {3, 32, true, false}};
  for (const Case& c : cases) {
    demo::DemoOptions options = testing::SmallGame();
    options.Cars = c.cars;
    options.Manufacturers = c.manufacturers;
    GameFixture game(options);
    Window window;
    window.Show();
    window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
    window.Find<QPushButton>("Button26")->click();
    const std::string when = std::to_string(c.cars) + " cars, " + std::to_string(c.manufacturers) + " makers";
    ASSERT_TRUE(window.dialogs.Messages.empty()) << when;
    ExpectEnabled(window, kModeButtons, true, when);
    ExpectEnabled(window, kPageOneInputs, true, when);
    ExpectEnabled(window, kDeleteInputs, c.canDelete, when);
    ExpectEnabled(window, kSearchOptions, c.canDelete, when);
    // When deleting is possible, loading preselects RadioButton6 and RadioButton8.
    EXPECT_EQ(window.Find<QRadioButton>("RadioButton6")->isChecked(), c.canDelete) << when;
    EXPECT_EQ(window.Find<QRadioButton>("RadioButton8")->isChecked(), c.canDelete) << when;
    ExpectEnabled(window, kManufacturerInputs, c.canAddManufacturer, when);
    auto* addMaker = window.Find<QWidget>("GroupBox2")->findChild<QWidget*>("Button1");
    EXPECT_FALSE(addMaker->isEnabled()) << when;  // until a name is typed
    EXPECT_FALSE(window.Find<QWidget>("Button22")->isEnabled()) << when;
    EXPECT_FALSE(window.Find<QWidget>("CheckBox4")->isEnabled()) << when;
    // After loading, ComboBox11 starts at index 1 and ComboBox8 at index 0.
    EXPECT_EQ(window.Find<QComboBox>("ComboBox11")->currentIndex(), 1) << when;
    EXPECT_EQ(window.Find<QComboBox>("ComboBox8")->currentIndex(), 0) << when;
    if (c.canAddManufacturer) {
      // Any text at all, even three spaces, enables the add-manufacturer button.
      window.Find<QLineEdit>("Edit1")->setText("   ");
      EXPECT_TRUE(addMaker->isEnabled()) << when;
    }

    // Loading again passes through the not-loaded state and comes back the same.
    window.form->EnterNotLoadedState();
    ExpectNotLoaded(window, when + ", after EnterNotLoadedState");
    // Entering the loaded state twice in a row must give the same delete-input state as entering
    // it once.
    window.form->EnterLoadedState();
    window.form->EnterLoadedState();
    ExpectEnabled(window, kDeleteInputs, c.canDelete, when + ", twice");
  }
}

// Loads once successfully, then overwrites menu.def and loads again. That must give exactly one
// error message naming the file and return the window to the not-loaded state.
TEST(LoadStates, AFailedLoadLeavesTheWindowNotLoaded) {
  GameFixture game;
  Window window;
  window.Show();
  window.form->ChooseGameFolder(QString::fromStdString(game.Folder().string()));
  window.Find<QPushButton>("Button26")->click();
  testing::WriteFile(game / "tables/menu.def", "no markers here");
  window.Find<QPushButton>("Button26")->click();
  ASSERT_EQ(window.dialogs.Messages.size(), 1U);
  EXPECT_EQ(window.dialogs.Messages[0].Text, "Error while loading the menu.def.");
  ExpectNotLoaded(window, "after a failed load");
}

}  // namespace
}  // namespace vehiquo
