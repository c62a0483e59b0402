#include "app/ui/CommandIcons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/ui/AppCommands.h"
#include "controls/DeferredIconEngine.h"

namespace vantra {
namespace {

using namespace appcmd;

struct IconEntry {
    int id;
    const char* themeName;
};

constexpr IconEntry kIcons[] = {
    {kFileNew, "document-new"},       {kFileOpen, "document-open"},
    {kFileSave, "document-save"},     {kSaveAll, "document-save-all"},
    {kCut, "edit-cut"},               {kCopy, "edit-copy"},
    {kPaste, "edit-paste"},           {kUndo, "edit-undo"},
    {kRedo, "edit-redo"},             {kPrint, "document-print"},
    {kPageView, "document-page-setup"}, {kAbout, "help-about"},
    {kPlay, "media-playback-start"},  {kStop, "media-playback-stop"},
    {kPlayLoop, "media-playlist-repeat"}, {kRecordWave, "media-record"},
    {kScrollWhilePlaying, "go-down"}, {kInsertStaff, "list-add"},
    {kInsertTitle, "format-text-bold"}, {kInsertBar, "format-justify-left"},
    {kFileClose, "document-close"},   {kFileSaveAs, "document-save-as"},
    {kSendMail, "mail-send"},         {kWebPage, "internet-web-browser"},
    {kCloseAll, "window-close"},      {kCloseAllButThis, "window-close"},
    {kTabs, "view-list-details"},     {kToggleTabs, "view-sort-descending"},
    {kNewProject, "folder-new"},      {kCloseProject, "folder"},
    {kImportMusicXml, "document-import"}, {kExport, "document-export"},
    {kIntegrityForm, "tools-check-spelling"}, {kIntegrityParts, "view-list-tree"},
    {kWindowCascade, "window-cascade"}, {kWindowTileHorz, "view-split-top-bottom"},
    {kWindowTileVert, "view-split-left-right"},
};

const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(Qt::white);
const QColor kAccent(0x15, 0x65, 0xC0);

void Page(QPainter& p, int x, int y) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPainterPath path;
    path.moveTo(x + 3, y + 1);
    path.lineTo(x + 10, y + 1);
    path.lineTo(x + 13, y + 4);
    path.lineTo(x + 13, y + 15);
    path.lineTo(x + 3, y + 15);
    path.closeSubpath();
    p.drawPath(path);
}

void Disk(QPainter& p, int x, int y) {
    p.setPen(kInk);
    p.setBrush(kAccent);
    p.drawRect(x + 1, y + 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(x + 4, y + 1, 7, 5);
    p.drawRect(x + 3, y + 9, 9, 5);
}

void Arrow(QPainter& p, bool left) {
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(left ? 13 : 3, 12);
    arc.cubicTo(left ? 13 : 3, 4, left ? 5 : 11, 4, left ? 4 : 12, 7);
    p.drawPath(arc);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    const QPointF head[] = {{left ? 1.0 : 15.0, 7.0}, {left ? 7.0 : 9.0, 4.0}, {left ? 7.0 : 9.0, 10.0}};
    p.drawPolygon(head, 3);
}

void Cross(QPainter& p, int x, int y) {
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2));
    p.drawLine(x, y, x + 5, y + 5);
    p.drawLine(x + 5, y, x, y + 5);
}

void Folder(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(0xF2, 0xC0, 0x4C));
    p.drawRect(1, 4, 14, 10);
    p.drawRect(1, 2, 6, 2);
}

void Tabs(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 5, 14, 10);
    p.setBrush(kAccent);
    p.drawRect(1, 2, 5, 3);
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(7, 2, 5, 3);
}

// A small window: its title bar in the accent colour over a white face.
void SmallWindow(QPainter& p, const QRect& r) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kAccent);
    p.drawRect(r.left(), r.top(), r.width(), 3);
}

void PageArrow(QPainter& p, bool into) {
    Page(p, 2, 0);
    p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2));
    p.drawLine(0, 9, 9, 9);
    const int tip = into ? 9 : 0;
    const int back = into ? 6 : 3;
    p.drawLine(tip, 9, back, 6);
    p.drawLine(tip, 9, back, 12);
}

void Staff(QPainter& p) {
    p.setPen(kInk);
    for (int y = 3; y <= 13; y += 2) p.drawLine(1, y, 15, y);
}

void Draw(QPainter& p, int id) {
    switch (id) {
        case kFileNew: Page(p, 0, 0); p.setPen(QPen(kAccent, 2)); p.drawLine(11, 10, 11, 15); p.drawLine(8, 12, 14, 12); break;
        case kFileOpen: Folder(p); break;
        case kFileClose: Page(p, 0, 0); Cross(p, 9, 9); break;
        case kFileSaveAs: Disk(p, 0, 0); p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2)); p.drawLine(9, 15, 15, 9); break;
        case kSendMail:
            p.setPen(kInk); p.setBrush(kPaper); p.drawRect(1, 3, 14, 10); p.drawLine(1, 3, 8, 9); p.drawLine(15, 3, 8, 9); break;
        case kWebPage:
            p.setPen(kAccent); p.setBrush(Qt::NoBrush); p.drawEllipse(1, 1, 14, 14); p.drawEllipse(5, 1, 6, 14);
            p.drawLine(1, 8, 15, 8); break;
        case kCloseAll: Page(p, -2, -1); Page(p, 2, 1); Cross(p, 9, 9); break;
        case kCloseAllButThis: Page(p, -2, -1); Page(p, 2, 1); Cross(p, 0, 9); break;
        case kTabs: Tabs(p); break;
        case kToggleTabs: Tabs(p); p.setPen(QPen(kAccent, 2)); p.drawLine(8, 7, 8, 13); p.drawLine(5, 10, 8, 13); p.drawLine(11, 10, 8, 13); break;
        case kNewProject: Folder(p); p.setPen(QPen(kAccent, 2)); p.drawLine(11, 7, 11, 13); p.drawLine(8, 10, 14, 10); break;
        case kCloseProject: Folder(p); Cross(p, 9, 8); break;
        case kImportMusicXml: PageArrow(p, true); break;
        case kExport: PageArrow(p, false); break;
        case kIntegrityForm:
        case kIntegrityParts:
            Staff(p);
            if (id == kIntegrityParts) { p.setPen(kInk); p.drawLine(1, 1, 1, 15); }
            p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2)); p.drawLine(6, 9, 9, 13); p.drawLine(9, 13, 15, 3); break;
        case kFileSave: Disk(p, 0, 0); break;
        case kSaveAll: p.scale(0.8, 0.8); Disk(p, 0, 0); Disk(p, 5, 5); break;
        case kCut:
            p.setPen(QPen(kInk, 1.5)); p.setBrush(Qt::NoBrush); p.drawEllipse(2, 10, 4, 4); p.drawEllipse(10, 10, 4, 4);
            p.drawLine(5, 10, 11, 1); p.drawLine(11, 10, 5, 1); break;
        case kCopy: Page(p, -2, -1); Page(p, 2, 1); break;
        case kPaste:
            p.setPen(kInk); p.setBrush(QColor(0xB0, 0x84, 0x4C)); p.drawRect(2, 2, 12, 13);
            p.setBrush(kPaper); p.drawRect(5, 5, 9, 10); break;
        case kUndo: Arrow(p, true); break;
        case kRedo: Arrow(p, false); break;
        case kPrint:
            p.setPen(kInk); p.setBrush(kPaper); p.drawRect(4, 1, 8, 6);
            p.setBrush(QColor(0x90, 0x90, 0x90)); p.drawRect(1, 6, 14, 6); p.setBrush(kPaper); p.drawRect(4, 10, 8, 5); break;
        case kPageView: Page(p, 0, 0); p.setPen(kInk); for (int y = 5; y <= 12; y += 2) p.drawLine(5, y, 11, y); break;
        case kAbout:
            p.setPen(Qt::NoPen); p.setBrush(kAccent); p.drawEllipse(1, 1, 14, 14);
            p.setPen(QPen(kPaper, 2)); p.drawLine(8, 7, 8, 12); p.drawPoint(8, 4); break;
        case kPlay: {
            p.setPen(Qt::NoPen); p.setBrush(QColor(0x2E, 0x7D, 0x32));
            const QPointF tri[] = {{3, 2}, {14, 8}, {3, 14}};
            p.drawPolygon(tri, 3); break;
        }
        case kStop: p.setPen(Qt::NoPen); p.setBrush(kInk); p.drawRect(3, 3, 10, 10); break;
        case kPlayLoop:
            p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2)); p.setBrush(Qt::NoBrush); p.drawArc(2, 2, 12, 12, 60 * 16, 300 * 16);
            p.drawLine(12, 2, 12, 6); p.drawLine(12, 6, 8, 6); break;
        case kRecordWave: p.setPen(Qt::NoPen); p.setBrush(QColor(0xC6, 0x28, 0x28)); p.drawEllipse(3, 3, 10, 10); break;
        case kScrollWhilePlaying:
            p.setPen(QPen(kAccent, 2)); p.drawLine(8, 1, 8, 13); p.drawLine(4, 9, 8, 13); p.drawLine(12, 9, 8, 13); break;
        case kInsertStaff: Staff(p); p.setPen(QPen(kAccent, 2)); p.drawLine(12, 1, 12, 7); p.drawLine(9, 4, 15, 4); break;
        case kInsertTitle: {
            QFont font = p.font(); font.setBold(true); font.setPixelSize(14); p.setFont(font);
            p.setPen(kInk); p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "T"); break;
        }
        case kInsertBar: Staff(p); p.setPen(QPen(kInk, 2)); p.drawLine(8, 3, 8, 13); break;
        case kWindowCascade: SmallWindow(p, QRect(1, 1, 9, 8)); SmallWindow(p, QRect(5, 6, 10, 9)); break;
        case kWindowTileHorz: SmallWindow(p, QRect(1, 1, 14, 6)); SmallWindow(p, QRect(1, 8, 14, 7)); break;
        case kWindowTileVert: SmallWindow(p, QRect(1, 1, 6, 14)); SmallWindow(p, QRect(8, 1, 7, 14)); break;
        default: break;
    }
}

// The sizes the program draws its icons at; others are scaled from them.
constexpr int kDrawnSizes[] = {16, 32};

QPixmap DrawnPixmap(int id, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    Draw(painter, id);
    painter.end();
    return pixmap;
}

// The look of a command that is off: the drawing in pale grey. The
// toolkit's own greying keeps the dark ink of the clipboard's icons nearly
// as it is, so that a greyed Cut, Copy or Paste looked like one that works.
QPixmap Greyed(const QPixmap& drawn) {
    QImage image = drawn.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 150 + qGray(line[x]) * 105 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 3);
        }
    }
    return QPixmap::fromImage(image);
}

// Adds the drawing of a command's icon at a size, and its greyed look.
void AddDrawing(QIcon& icon, int id, int size) {
    const QPixmap drawn = DrawnPixmap(id, size);
    icon.addPixmap(drawn);
    icon.addPixmap(Greyed(drawn), QIcon::Disabled);
}

// The program's drawing of an icon, each of its sizes drawn the first time
// it is asked for: a toolbar shows one size only. A request takes the size
// the whole icon would (the smallest that is at least as large, else the
// largest), scaled the same way.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(int id) : m_id(id) {}

    QIconEngine* clone() const override { return new DrawnIconEngine(m_id); }
    QString key() const override { return QStringLiteral("vantra-drawn"); }
    bool isNull() override { return false; }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        At(rect.size()).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return At(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return At(size * scale).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return At(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : kDrawnSizes) sizes.append(QSize(size, size));
        return sizes;
    }

private:
    const QIcon& At(QSize wanted) {
        size_t pick = std::size(kDrawnSizes) - 1;
        for (size_t i = 0; i < std::size(kDrawnSizes); ++i) {
            if (kDrawnSizes[i] >= wanted.width() && kDrawnSizes[i] >= wanted.height()) {
                pick = i;
                break;
            }
        }
        if (m_drawn[pick].isNull()) AddDrawing(m_drawn[pick], m_id, kDrawnSizes[pick]);
        return m_drawn[pick];
    }

    int m_id;
    QIcon m_drawn[std::size(kDrawnSizes)];
};

// Whether the desktop names an icon theme of its own. Without one the
// toolkit falls back to "hicolor", the theme where programs put their
// application icons and which holds no command icons such as "edit-cut";
// searching it reads its index of some 650 folders (about a tenth of the
// start-up's work before the first window is drawn) to find nothing.
bool DesktopHasIconTheme() {
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QLatin1String("hicolor");
}

// A command's icon, looked up in the desktop's icon theme (or drawn) the
// first time it is shown: the program starts without searching the icon
// theme or drawing the icons of menus nobody has opened yet.
class CommandIconEngine : public DeferredIconEngine {
public:
    explicit CommandIconEngine(int id) : m_id(id) {}

    QIconEngine* clone() const override { return new CommandIconEngine(m_id); }
    QString key() const override { return QStringLiteral("vantra-command"); }
    bool isNull() override { return false; }

protected:
    QIcon Make() const override {
        if (DesktopHasIconTheme()) {
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(CommandIcons::ThemeName(m_id)));
            if (!themed.isNull()) return themed;
        }
        return QIcon(new DrawnIconEngine(m_id));
    }

private:
    int m_id;
};

}  // namespace

const char* CommandIcons::ThemeName(int id) {
    for (const IconEntry& entry : kIcons) {
        if (entry.id == id) return entry.themeName;
    }
    return "";
}

QIcon CommandIcons::DrawnForCommand(int id) {
    if (*ThemeName(id) == '\0') return {};
    QIcon icon;
    for (int size : kDrawnSizes) AddDrawing(icon, id, size);
    return icon;
}

QIcon CommandIcons::ForCommand(int id) {
    if (*ThemeName(id) == '\0') return {};
    return QIcon(new CommandIconEngine(id));
}

}  // namespace vantra
