/*
 * Maps the settings file's keys onto fields of TConfigValues and TPlaySettings through one table
 * of bindings, so reading and writing walk the same keys in the same order. Read builds that table
 * twice: once over freshly made objects to supply the defaults, and once over the caller's
 * objects. It then pairs the two by index. Write builds the table over copies. History entries,
 * picture folders, custom colours and the developer option are handled by hand around the table,
 * and a few values are brought into range after reading.
 */
#include "game/shell/Config.h"

#include "game/platform/Folders.h"
#include "game/platform/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <variant>

#ifndef TESSERAMA_DEVELOPER_VALUE
// The build can define this macro to replace the value that Read compares with "BDOption".
#define TESSERAMA_DEVELOPER_VALUE "KestrelOn"
#endif

namespace {

const char* const HistorySection = "History";
const char* const Options = "Options";
const char* const CustomColors = "CustomColors";
const char* const Advanced = "Advanced options";
const char* const PictureFolders = "Picture Folders";

// An integer setting that a control holds within a range: the control
// brings any other value into it.
struct TRanged {
    // Points into the object the table was built over; Low and High bound it inclusively.
    int* Field;
    int Low, High;
};

// One key of the file bound to the field that holds it. The default is the
// field's value in a freshly made settings object.
struct TBinding {
    const char* Section;
    const char* Key;
    // The alternative held decides which read and write calls are made. A TRanged is stored in the
    // file as a plain integer.
    std::variant<bool*, int*, std::string*, TRanged> Field;
};

struct TTargets {
    TConfigValues& V;
    TPlaySettings& S;
};

// The keys in the order they are read and written, History values first.
std::vector<TBinding> Bindings(TConfigValues& v, TPlaySettings& s) {
    // Every call returns the same keys in the same order with the same alternatives. That is what
    // lets Read pair the list over default objects with the list over the caller's objects, entry
    // by entry.
    TJigConfig& c = s.Config;
    // Both colours are read and written as plain integers through these pointers; Read masks them
    // to 24 bits afterwards.
    int* background = reinterpret_cast<int*>(&s.BackgroundColor);
    int* trayColour = reinterpret_cast<int*>(&s.TrayColor);
    return {
        {HistorySection, "NewInstallv722", &v.NewInstallv722},
        {HistorySection, "ChkDays", &v.ChkDays},
        {HistorySection, "ChkIndex", &v.ChkIndex},
        {HistorySection, "LastChk", &v.LastChk},
        {HistorySection, "IdsRead", &v.IdsRead},
        {HistorySection, "ChkDaysJBox", &v.ChkDaysJBox},
        {HistorySection, "ChkIndexJBox", &v.ChkIndexJBox},
        {HistorySection, "LastChkJBox", &v.LastChkJBox},
        {HistorySection, "NumJigsJBox", &v.NumJigsJBox},
        {Options, "Toolbar", &v.Toolbar},
        {Options, "Statusbar", &v.Statusbar},
        {Options, "Traybar", &v.Traybar},
        {Options, "Picture", &v.Picture},
        {Options, "Loupe", &v.Loupe},
        {Options, "Ghost", &c.Ghost},
        {Options, "Shadows", &c.Shadows},
        {Options, "AutoOutline", &c.AutoOutline},
        {Options, "AntiAlias", &c.Smooth},
        {Options, "SortByShape", &s.SortByShape},
        {Options, "SortByColor", &s.SortByColor},
        {Options, "Rotation", &c.Rotation},
        {Options, "ShowNum", &s.ShowNum},
        {Options, "ShowTimer", &s.ShowTimer},
        {Options, "AllowCheating", &c.CheatingAllowed},
        {Options, "Sound", &c.Sound},
        {Options, "Music", &v.Music},
        {Options, "AltRight", &s.AltRight},
        {Options, "Use Recycle Bin", &v.UseRecycleBin},
        {Options, "TipBeginner", &v.TipBeginner},
        {Options, "EmailGift", &v.EmailGift},
        {Options, "Mystery Mode", &s.MysteryMode},
        {Options, "JigPanel description visible", &v.JigPanelDescriptionVisible},
        {Options, "Ghost value", &s.GhostValue},
        {Options, "LoupeRatio", &v.LoupeRatio},
        {Options, "BackgroundColor", background},
        {Options, "ToolBarAlign", TRanged{&v.ToolBarAlign, 1, 4}},
        {Options, "BoxBarAlign", TRanged{&v.BoxBarAlign, 1, 4}},
        {Options, "SolveX", &v.SolveX},
        {Options, "SolveY", &v.SolveY},
        {Options, "Solve Speed", TRanged{&v.SolveSpeed, 1, 10}},
        {Options, "OverlayX", &v.OverlayX},
        {Options, "OverlayY", &v.OverlayY},
        {Options, "Overlay width", &v.OverlayWidth},
        {Options, "Overlay height", &v.OverlayHeight},
        {Options, "LoupeX", &v.LoupeX},
        {Options, "LoupeY", &v.LoupeY},
        {Options, "Loupe width", &v.LoupeWidth},
        {Options, "Loupe height", &v.LoupeHeight},
        {Options, "LensX", &v.LensX},
        {Options, "LensY", &v.LensY},
        {Options, "NodeSizerPos", TRanged{&v.NodeSizerPos, 0, 10}},
        {Options, "FolderSizerPos", TRanged{&v.FolderSizerPos, 2, 10}},
        {Options, "Piece style", TRanged{&v.PieceStyle, 1, 6}},
        {Options, "OutlinesIndex", TRanged{&c.OutlineIndex, 0, 4}},
        {Options, "Creator name", &v.CreatorName},
        {Options, "Last send to", &v.LastSendTo},
        {Options, "MBoxIdent", &v.MBoxIdent},
        {Options, "Open Difficulty", TRanged{&s.OpenDifficulty, 0, 4}},
        {Options, "Open Size", TRanged{&s.OpenSize, 0, 4}},
        {Options, "Open Style", TRanged{&s.OpenStyle, 0, 7}},
        {Options, "Open Fun pieces", TRanged{&s.OpenFunPieces, 0, 5}},
        {Options, "Custom Number", &s.CustomNumber},
        {Options, "Custom Size", &s.CustomSize},
        {Options, "Custom Size (Area)", &s.CustomSizeArea},
        {Options, "Custom Original Scaling", &s.CustomOriginalScaling},
        {Options, "Control panel X", &v.ControlPanelX},
        {Options, "Control panel Y", &v.ControlPanelY},
        {Options, "Choose toolbar On", &v.ChooseToolbarOn},
        {Options, "Choose toolbar X", &v.ChooseToolbarX},
        {Options, "Choose toolbar Y", &v.ChooseToolbarY},
        {Advanced, "BKGJigsaw", &s.BKGJigsaw},
        {Advanced, "TimerSeconds", &s.TimerSeconds},
        {Advanced, "PriGradient", &s.PriGradient},
        {Advanced, "BoxExplode", &s.BoxExplode},
        {Advanced, "BoxGradient", &s.BoxGradient},
        {Advanced, "BoxMatchBG", &s.BoxMatchBG},
        {Advanced, "BoxHidden", &s.BoxHidden},
        {Advanced, "ZoomDone", &s.ZoomDone},
        {Advanced, "ZoomStretch", &s.ZoomStretch},
        {Advanced, "ScaleBoard", &s.ScaleBoard},
        {Advanced, "ScaleTray", &s.ScaleTray},
        {Advanced, "BandEnclose", &s.BandEnclose},
        {Advanced, "BandHighlight", &s.BandHighlight},
        {Advanced, "BandInclude", &s.BandInclude},
        {Advanced, "Left Click to hold", &s.LeftClickToHold},
        {Advanced, "Wheel Click to hold", &s.WheelClickToHold},
        {Advanced, "Wheel Rotate pieces", &s.WheelRotate},
        {Advanced, "Wheel Clockwise", &s.WheelClockwise},
        {Advanced, "Action key is Ctrl", &s.ActionKeyCtrl},
        {Advanced, "TipDisplay", &v.TipDisplay},
        {Advanced, "PrintClear", &v.PrintClear},
        {Advanced, "BoxCreate", TRanged{&s.BoxCreate, 0, 99}},
        {Advanced, "SnapDistance", TRanged{&s.SnapDistance, 0, 4}},
        {Advanced, "BKGMethod", TRanged{&s.BKGMethod, 0, 2}},
        {Advanced, "TrayColor", trayColour},
        {Advanced, "TipNumber", &v.TipNumber},
        {Advanced, "Auto save files", &s.AutoSave},
        {Advanced, "Auto save minutes", TRanged{&s.AutoSaveMinutes, 1, 99}},
        {Advanced, "Skins Enabled", &v.SkinsEnabled},
        {Advanced, "Textures Enabled", &s.TexturesEnabled},
        {Advanced, "Skin file V5", &v.SkinFile},
        {Advanced, "Texture file", &v.TextureFile},
        {Advanced, "Gift skin file", &v.GiftSkinFile},
        {Advanced, "Big menu icons", &v.BigMenuIcons},
        {Advanced, "Big popup icons", &v.BigPopupIcons},
        {Advanced, "Use toolbar for Choose button", &v.UseToolbarForChoose},
        {Advanced, "MagLens", &v.MagLens},
    };
}

// defaults must be the entry of the same index from a table over fresh objects. std::get on its
// Field assumes the same alternative as b and throws std::bad_variant_access otherwise.
void ReadBinding(const TIniFile& ini, const TBinding& b, const TBinding& defaults) {
    if (auto* field = std::get_if<bool*>(&b.Field))
        **field = ini.ReadBool(b.Section, b.Key, *std::get<bool*>(defaults.Field));
    else if (auto* field = std::get_if<int*>(&b.Field))
        **field = ini.ReadInteger(b.Section, b.Key, *std::get<int*>(defaults.Field));
    else if (auto* field = std::get_if<std::string*>(&b.Field))
        **field = ini.ReadString(b.Section, b.Key, *std::get<std::string*>(defaults.Field));
    else {
        // The stored value, or the default when the key is missing, is clamped: a "Solve Speed" of
        // 15 becomes 10, and 0 becomes 1.
        const TRanged ranged = std::get<TRanged>(b.Field);
        const int value =
            ini.ReadInteger(b.Section, b.Key, *std::get<TRanged>(defaults.Field).Field);
        *ranged.Field = std::clamp(value, ranged.Low, ranged.High);
    }
}

// Writes the field's current value whether or not it differs from its default.
void WriteBinding(TIniFile& ini, const TBinding& b) {
    if (auto* field = std::get_if<bool*>(&b.Field))
        ini.WriteBool(b.Section, b.Key, **field);
    else if (auto* field = std::get_if<int*>(&b.Field))
        ini.WriteInteger(b.Section, b.Key, **field);
    else if (auto* field = std::get_if<std::string*>(&b.Field))
        ini.WriteString(b.Section, b.Key, **field);
    else
        ini.WriteInteger(b.Section, b.Key, *std::get<TRanged>(b.Field).Field);
}

// The magnification is a divisor and the preferences offer four choices:
// a stored value becomes the nearest of them (the lower one on a tie).
int NearestLoupeRatio(int ratio) {
    // Distances are taken in 64 bits, so a stored value near the int limits cannot overflow. Only
    // a strictly smaller distance replaces the choice, which keeps the lower one on a tie: 250 is
    // 50 from both 200 and 300 and gives 200, while 1000 gives 400.
    constexpr int Ratios[] = {150, 200, 300, 400};
    int nearest = Ratios[0];
    for (int choice : Ratios)
        if (std::abs(int64_t(choice) - ratio) < std::abs(int64_t(nearest) - ratio))
            nearest = choice;
    return nearest;
}

std::string PicFolderKey(int k) {
    return "PicFolder" + std::to_string(k);
}

} // namespace

// Sixteen entries, ColorA to ColorP: ColorA is "000000" and every other one "FFFFFF". This is the
// list kept when the file has no CustomColors section.
std::vector<std::pair<std::string, std::string>> TConfigValues::DefaultCustomColors() {
    std::vector<std::pair<std::string, std::string>> list;
    for (char name = 'A'; name <= 'P'; ++name)
        list.emplace_back(std::string("Color") + name, name == 'A' ? "000000" : "FFFFFF");
    return list;
}

namespace Config {

const std::string& DeveloperValue() {
    static const std::string value = TESSERAMA_DEVELOPER_VALUE;
    return value;
}

// Each default picture path is the program folder followed by a fixed relative path.
std::string DefaultSkinFile() {
    return Folders::ProgramFolder() + "Skins/misty.jpg";
}
std::string DefaultTextureFile() {
    return Folders::ProgramFolder() + "Skins/Textures/cloth001.jpg";
}
std::string DefaultGiftSkinFile() {
    return Folders::ProgramFolder() + "Skins/misc046.jpg";
}

void Read(const TIniFile& ini, THistory& history, TConfigValues& values, TPlaySettings& settings) {
    // Keys File1 to File<Count> are read in order. An empty or missing File skips that index, and
    // its Title is read only when the File is there.
    for (int k = 1; k <= THistory::Count; ++k) {
        const std::string file = ini.ReadString(HistorySection, "File" + std::to_string(k), "");
        if (!file.empty())
            history.Append(file, ini.ReadString(HistorySection, "Title" + std::to_string(k), ""));
    }
    // Read outside the table because Write always stores false for this key rather than the
    // field's value.
    values.NewUpgrade = ini.ReadBool(HistorySection, "NewUpgrade", false);

    // The skin, texture and gift skin fields start empty in a new TConfigValues, so the defaults
    // object is given the supplied pictures before the table is built over it.
    TConfigValues defaultValues;
    defaultValues.SkinFile = DefaultSkinFile();
    defaultValues.TextureFile = DefaultTextureFile();
    defaultValues.GiftSkinFile = DefaultGiftSkinFile();
    TPlaySettings defaultSettings;
    // Both tables come from the same function, so they have equal length and matching alternatives
    // at each index.
    const std::vector<TBinding> defaults = Bindings(defaultValues, defaultSettings);
    const std::vector<TBinding> bindings = Bindings(values, settings);
    for (size_t i = 0; i < bindings.size(); ++i)
        ReadBinding(ini, bindings[i], defaults[i]);
    // Values from the file are brought to what the preferences can show: the loupe ratio to one of
    // four choices, and each colour to its low 24 bits, so 0x12ABCDEF becomes 0xABCDEF.
    values.LoupeRatio = NearestLoupeRatio(values.LoupeRatio);
    settings.BackgroundColor &= 0xFFFFFF;
    settings.TrayColor &= 0xFFFFFF;

    // The whole list is replaced only when the section exists; otherwise the sixteen defaults
    // stay. Every key of the section is kept in file order, with its value read as a string.
    if (ini.SectionExists(CustomColors)) {
        values.CustomColors.clear();
        for (const std::string& key : ini.ReadSection(CustomColors))
            values.CustomColors.emplace_back(key, ini.ReadString(CustomColors, key, ""));
    }
    // Eight fixed keys, PicFolder1 to PicFolder8; a missing key leaves that slot empty.
    for (int k = 1; k <= 8; ++k)
        values.PicFolders[k - 1] = ini.ReadString(PictureFolders, PicFolderKey(k), "");

    values.BDOption = ini.ReadString(Options, "BDOption", "");
    // Developer mode is set on each Read by exact comparison with the build's value, and cleared
    // when they differ.
    settings.DeveloperMode = values.BDOption == DeveloperValue();
}

void Write(TIniFile& ini, const THistory& history, const TConfigValues& values,
           const TPlaySettings& settings) {
    for (int k = 1; k <= THistory::Count; ++k) {
        const THistoryEntry& entry = history.Entry(k);
        // Each visible entry keeps its own index k, so the indices of hidden entries leave gaps in
        // the keys written.
        if (!entry.Visible)
            continue;
        ini.WriteString(HistorySection, "File" + std::to_string(k), entry.File);
        ini.WriteString(HistorySection, "Title" + std::to_string(k), entry.Title);
    }
    ini.WriteBool(HistorySection, "NewUpgrade", false);

    // The bindings take pointers; writing changes nothing through them.
    TConfigValues v = values;
    TPlaySettings s = settings;
    // Walks the same order as Read, so each section's keys come out in table order.
    for (const TBinding& b : Bindings(v, s))
        WriteBinding(ini, b);

    for (int k = 1; k <= 8; ++k)
        ini.WriteString(PictureFolders, PicFolderKey(k), values.PicFolders[k - 1]);
    // Colours with an empty name are skipped; values are written as held, without checks.
    for (const auto& [name, value] : values.CustomColors)
        if (!name.empty())
            ini.WriteString(CustomColors, name, value);
}

} // namespace Config
