/*
 * Checks that FileTypeNotice asks only before Legacy and Abc saves, and only while it is on, and
 * how the dialog's answer changes the stored setting. The fixture turns the setting on with "1"
 * before each test, and Shown runs BeforeSave with a dialog that counts its calls and returns a
 * fixed answer. Only OK with the box checked turns the notice off; that writes "0" to the setting,
 * so later saves and a new FileTypeNotice reading the same table stay silent.
 */
#include <gtest/gtest.h>

#include "settings/ConfigSettingsTable.h"
#include "formats/abc/FileTypeNotice.h"

namespace vantra {
namespace {

// Both kinds of save are checked with the notice on and off; the type's number is printed when one
// fails.
TEST(FileTypeNoticeTest, ShowsOnlyBeforeAbcAndVtmSaves) {
    const SaveType types[] = {SaveType::Current, SaveType::Previous, SaveType::Legacy, SaveType::Abc,
                              SaveType::MusicXml};
    for (SaveType type : types) {
        const bool due = type == SaveType::Legacy || type == SaveType::Abc;
        EXPECT_EQ(FileTypeNotice::IsDue(true, type), due) << static_cast<int>(type);
        EXPECT_FALSE(FileTypeNotice::IsDue(false, type));
    }
}

class FileTypeNoticeFlow : public ::testing::Test {
protected:
    FileTypeNoticeFlow() { m_settings.SetSettingString(FileTypeNotice::kSetting, "1", 0); }

    // Zero means BeforeSave did not open the dialog for that save type.
    int Shown(FileTypeNotice& notice, SaveType type, FileTypeNoticeAnswer answer) {
        int shown = 0;
        notice.BeforeSave(type, [&] {
            ++shown;
            return answer;
        });
        return shown;
    }

    ConfigSettingsTable m_settings;
};

TEST_F(FileTypeNoticeFlow, OkWithTheBoxCheckedTurnsTheNoticeOffForGood) {
    FileTypeNotice notice(m_settings);
    EXPECT_EQ(Shown(notice, SaveType::Abc, {true, true}), 1);
    EXPECT_FALSE(notice.IsOn());
    EXPECT_EQ(m_settings.GetSettingString(FileTypeNotice::kSetting), "0");
    // After it is turned off, even a type that asks gets no dialog.
    EXPECT_EQ(Shown(notice, SaveType::Legacy, {true, true}), 0);
    // A new notice reads "0" from the table, as it would after a restart.
    FileTypeNotice afterRestart(m_settings);
    EXPECT_FALSE(afterRestart.IsOn());
}

TEST_F(FileTypeNoticeFlow, ClearBoxOrCancelKeepsTheNotice) {
    FileTypeNotice notice(m_settings);
    EXPECT_EQ(Shown(notice, SaveType::Abc, {true, false}), 1);
    EXPECT_EQ(Shown(notice, SaveType::Abc, {false, true}), 1);  // Escape with the box set
    EXPECT_EQ(Shown(notice, SaveType::Legacy, {true, false}), 1);
    EXPECT_TRUE(notice.IsOn());
    EXPECT_EQ(m_settings.GetSettingString(FileTypeNotice::kSetting), "1");
}

TEST_F(FileTypeNoticeFlow, NativeAndMusicXmlSavesNeverAsk) {
    FileTypeNotice notice(m_settings);
    EXPECT_EQ(Shown(notice, SaveType::Current, {true, true}), 0);
    EXPECT_EQ(Shown(notice, SaveType::MusicXml, {true, true}), 0);
    EXPECT_TRUE(notice.IsOn());
}

}  // namespace
}  // namespace vantra
