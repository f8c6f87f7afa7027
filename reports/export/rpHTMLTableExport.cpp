/*
 * Writes a table HTML export built on the grid matrix. Objects of the chosen pages collect in the
 * matrix. With Multipage, each page is written at its end to a numbered file in a companion
 * folder; otherwise AfterExport writes one document after all pages. Navigator adds a frameset in
 * the target file with a bar of page links. Every file goes through the run's TExportFiles, which
 * AfterExport keeps or discards together. Before keeping them, it prunes numbered files that an
 * earlier run left beyond this run's count.
 */
#include "reports/export/rpHTMLTableExport.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "platform/base/ExportFiles.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpProgress.h"
#include "reports/export/rpStreamedFile.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>

namespace {

const QString kEol = QStringLiteral("\r\n");

QString Px(double value) { return QString::number(rpRoundEven(value)); }

QString CssColor(TColor color) { return color == clNone ? QStringLiteral("transparent") : rpColorToHTML(color); }

QString HorizontalName(int alignment) {
  // The low two bits of the alignment pick the name: 0 left, 1 right, 2 center, 3 justify.
  static const char* names[] = {"left", "right", "center", "justify"};
  return QLatin1String(names[alignment & 3]);
}

QString VerticalName(int alignment) {
  // Bit 8 wins when bits 8 and 16 are both set. Neither bit gives top.
  if (alignment & 8) return QStringLiteral("middle");
  if (alignment & 16) return QStringLiteral("bottom");
  return QStringLiteral("top");
}

} // namespace

TrpHTMLTableExport::TrpHTMLTableExport(QObject* owner) : TrpGridExport(owner) {
  Register(rpLoadStr(55720), QStringLiteral("*.html"));
}

TrpHTMLTableExport::~TrpHTMLTableExport() = default;

std::unique_ptr<TrpGridExportForm> TrpHTMLTableExport::CreateDialog() {
  return std::make_unique<TrpHTMLExprSet>(*this);
}

QDir TrpHTMLTableExport::Folder() const { return QFileInfo(FileName).absoluteDir(); }

// For "/out/report.html" the prefix is "report.files/", or "report." with PicsInSameFolder.
// Companion files are then "/out/report.files/img0.jpg" or "/out/report.img0.jpg".
QString TrpHTMLTableExport::FolderPrefix() const {
  const QString bare = rpBareName(FileName);
  if (PicsInSameFolder) return bare + QLatin1Char('.');
  return bare + QStringLiteral(".files/");
}

QString TrpHTMLTableExport::CompanionFile(const QString& name) {
  const QString path = Folder().filePath(FolderPrefix() + name);
  // The file's folder is made before its path is returned, so the first page or picture can be
  // written straight away.
  RunFiles().MakeFolder(QFileInfo(path).path());
  return path;
}

QString TrpHTMLTableExport::PictureReferencePrefix() const {
  // With PicsInSameFolder every document and picture shares the target's folder, so the "report."
  // prefix alone reaches them.
  if (PicsInSameFolder) return rpBareName(FileName) + QLatin1Char('.');
  // Page files and the navigator's main document lie in the companion folder with their pictures.
  if (Multipage || Navigator) return {};
  return rpBareName(FileName) + QStringLiteral(".files/");
}

QString TrpHTMLTableExport::Title() const {
  const TrpReport& report = rpActiveReport();
  // The title is the report's Info.Name, or the report file's bare name when that is empty,
  // escaped for HTML.
  const QString title = report.Info.Name.isEmpty() ? rpBareName(report.FileName) : report.Info.Name;
  return title.toHtmlEscaped();
}

void TrpHTMLTableExport::BeginDocument() {
  // The matrix shows progress only for the single-document run.
  StartDocument(!Multipage, 0, 1.0, true);
  pictureCounter_ = 0;
}

void TrpHTMLTableExport::PageInRangeEnded() {
  if (!Multipage) return;
  // Prepare runs before WriteDocument reads the grid, as it does in AfterExport.
  matrix_->Prepare();
  // The page file takes pageCounter_ as its name: a counter of 3 gives "report.files/3.html".
  TrpStreamedFile file(RunFiles(), CompanionFile(QString::number(pageCounter_) + QStringLiteral(".html")));
  WriteDocument(file, false);
  file.Commit();
  // The matrix is cleared so the next page file holds that page alone.
  matrix_->Clear();
}

QString TrpHTMLTableExport::StyleClass(int index) const {
  const TrpIEMStyle& s = matrix_->Style(index);
  QStringList lines{QStringLiteral(".s%1 {").arg(index)};
  // Points convert to CSS pixels at 96 per 72, so 12 pt gives 16px.
  QString font = QStringLiteral(" font-family: ") + s.Font.Name + QStringLiteral("; font-size: ") +
                 Px(s.Font.Size * 96.0 / 72.0) + QStringLiteral("px; color: ") + CssColor(s.Font.Color) +
                 QLatin1Char(';');
  if (s.Font.Style.Bold) font += QStringLiteral(" font-weight: bold;");
  font += s.Font.Style.Italic ? QStringLiteral(" font-style: italic;") : QStringLiteral(" font-style: normal;");
  if (s.Font.Style.Underline) font += QStringLiteral(" text-decoration: underline;");
  lines.append(font);
  lines.append(QStringLiteral(" background-color: ") + CssColor(s.FillColor) + QLatin1Char(';'));
  if (Borders && s.FrameTyp != 0) {
    lines.append(QStringLiteral(" border-color:") + CssColor(s.FrameColor) + QStringLiteral("; border-style: solid;"));
    const QString width = Px(s.FrameWidth) + QStringLiteral("px;");
    // FrameTyp bits are 4 left, 1 right, 8 top and 2 bottom. FrameTyp 5 gives left and right
    // borders at the frame width, and 0px at the top and bottom.
    const std::pair<int, const char*> sides[] = {{4, "left"}, {1, "right"}, {8, "top"}, {2, "bottom"}};
    for (const auto& [flag, side] : sides)
      lines.append(QStringLiteral(" border-%1-width: %2")
                       .arg(QLatin1String(side), s.FrameTyp & flag ? width : QStringLiteral("0px;")));
  }
  lines.append(QStringLiteral(" text-align: ") + HorizontalName(s.Alignment) + QStringLiteral("; vertical-align: ") +
               VerticalName(s.Alignment) + QLatin1Char(';'));
  lines.append(QStringLiteral("}"));
  return lines.join(kEol);
}

QString TrpHTMLTableExport::TableHead(bool pageBreak) const {
  QString head = QStringLiteral("<table");
  // FixedWidth pins the table to the matrix's widest extent times the horizontal scale.
  if (FixedWidth) head += QStringLiteral(" width=\"") + Px(matrix_->MaxWidth() * HorizontalScale) + QLatin1Char('"');
  head += QStringLiteral(" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"");
  // The page_break class is defined in the style block when Styles is set. It starts a printed
  // page before each later table.
  return head + (pageBreak ? QStringLiteral(" class=\"page_break\">") : QStringLiteral(">"));
}

QString TrpHTMLTableExport::CellOf(TrpIEMObject& object, int index) {
  int x, y, dx, dy;
  matrix_->ObjectBounds(index, x, y, dx, dy);
  QString text = object.Memo.join(kEol);
  // Character 1 is dropped and one trailing line end is cut, so a memo ending in an empty line
  // adds no final <br>.
  text.remove(QChar(1));
  if (text.endsWith(kEol)) text.chop(2);
  QString cell = QStringLiteral("<td width=\"") + Px(object.Width * HorizontalScale) + QLatin1Char('"');
  // Spans are written only from two cells up: an object covering 3 columns and 1 row gets
  // colspan="3" and no rowspan.
  if (dx >= 2) cell += QStringLiteral(" colspan=\"%1\"").arg(dx);
  if (dy >= 2) cell += QStringLiteral(" rowspan=\"%1\"").arg(dy);
  if (Styles) cell += QStringLiteral(" class=\"s%1\"").arg(object.StyleIndex);
  if (text.trimmed().isEmpty()) cell += QStringLiteral(" style=\"font-size:0px\"");
  cell += QLatin1Char('>');
  if (!object.IsText && !object.Image.isNull()) {
    const QString name = QStringLiteral("img%1.jpg").arg(pictureCounter_);
    // Each picture becomes its own JPEG file through the run's files. A failed save raises with
    // the file's name.
    const std::unique_ptr<TDurableFile> picture = RunFiles().Create(CompanionFile(name));
    if (!object.Image.save(picture.get(), "JPG"))
      throw Exception(FileWriteFailure(picture->Name(), DurableErrorOf(*picture)));
    RunFiles().Finish(*picture);
    // A picture drawn at a lower resolution is shown at its own size.
    const QString size = object.Image.size() == object.ImageSize ? QString()
                                                                 : QStringLiteral(" width=\"%1\" height=\"%2\"")
                                                                       .arg(object.ImageSize.width())
                                                                       .arg(object.ImageSize.height());
    cell += QStringLiteral("<img src=\"") + PictureReferencePrefix() + name + QStringLiteral("\"") + size +
            QStringLiteral(" alt=\"\"/>");
    // Numbers run on across pages and page files, so names are unique within a run and end at
    // pictureCounter_ - 1.
    ++pictureCounter_;
  } else {
    QString content = text.toHtmlEscaped();
    content.replace(kEol, QStringLiteral("<br>"));
    cell += content.isEmpty() ? QStringLiteral("&nbsp;") : content;
  }
  return cell + QStringLiteral("</td>");
}

void TrpHTMLTableExport::WriteDocument(TrpStreamedFile& file, bool singleDocument) {
  // Lines, each ended, go to the file a piece at a time.
  const auto line = [&](const QString& one) {
    file.Append(one);
    file.Append(kEol);
  };
  line(QStringLiteral("<html><head>"));
  line(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
  line(QStringLiteral("<meta name=\"generator\" content=\"Vimek\">"));
  line(QStringLiteral("<title>") + Title() + QStringLiteral("</title>"));
  if (Styles) {
    line(QStringLiteral("<style type=\"text/css\"><!-- "));
    line(QStringLiteral(".page_break {page-break-before: always;}"));
    for (int i = 0; i < matrix_->StyleCount(); ++i)
      line(StyleClass(i));
    line(QStringLiteral("--></style>"));
  }
  line(QStringLiteral("</head>"));
  line(QStringLiteral("<body  bgcolor=\"#FFFFFF\" text=\"#000000\">"));
  line(QStringLiteral("<a name=\"1\"></a>"));
  line(TableHead(false));
  bool tableOpen = true;
  int passed = 0;
  // XPos and YPos are grid lines, so rows run from 0 to Height() - 2, and row j spans YPos(j) to
  // YPos(j + 1).
  const int lastRow = matrix_->Height() - 2;
  for (int j = 0; j <= lastRow; ++j) {
    // A cancel in the progress dialog stops the single document after the current row. AfterExport
    // then leaves it uncommitted.
    if (singleDocument && progress_ && progress_->Terminated) break;
    bool endsPage = false;
    // A page file holds one page: the breaks of earlier pages, which the
    // matrix keeps, would split it after its first row.
    if (singleDocument && passed < matrix_->PageBreakCount() &&
        rpRoundEven(matrix_->PageBreak(passed)) <= rpRoundEven(matrix_->YPos(j + 1))) {
      ++passed;
      endsPage = true;
      if (progress_) progress_->Tick();
    }
    line(QStringLiteral("<tr height=\"") + Px((matrix_->YPos(j + 1) - matrix_->YPos(j)) * VerticalScale) +
         QStringLiteral("\">"));
    QString cells;
    for (int i = 0; i <= matrix_->Width() - 2; ++i) {
      const int index = matrix_->CellIndex(i, j);
      // An object that spans several cells has the same index in each of them. It is written at
      // the first cell reached and marked Exported, so the other cells of its span write nothing.
      TrpIEMObject* object = matrix_->ObjectByIndex(index);
      if (!object) {
        // A cell with no object becomes an empty filler as wide as its column.
        cells += QStringLiteral("<td style=\"font-size:0px\" width=\"") +
                 Px((matrix_->XPos(i + 1) - matrix_->XPos(i)) * HorizontalScale) + QStringLiteral("\"></td>");
      } else if (!object->Exported) {
        object->Exported = 1;
        cells += CellOf(*object, index);
      }
    }
    if (!cells.isEmpty()) line(cells);
    line(QStringLiteral("</tr>"));
    if (endsPage) {
      line(QStringLiteral("</table>"));
      // After the last row no new table is opened, so the closing line then leaves out "</table>".
      tableOpen = j != lastRow;
      if (tableOpen) {
        // Anchors 2, 3 and so on mark each later page as a target for the navigator's
        // "main.html#N" links. Anchor 1 precedes the first table.
        line(QStringLiteral("<a name=\"%1\"></a>").arg(passed + 1));
        line(TableHead(true));
      }
    }
  }
  line(tableOpen ? QStringLiteral("</table></body></html>") : QStringLiteral("</body></html>"));
}

void TrpHTMLTableExport::WriteNavigator() {
  const QString prefix = FolderPrefix();
  // The link prefix is empty by default, the companion prefix with MozillaFrames, and "report."
  // with PicsInSameFolder.
  QString linkPrefix = MozillaFrames ? prefix : QString();
  if (PicsInSameFolder) linkPrefix = rpBareName(FileName) + QLatin1Char('.');
  QStringList out{
      QStringLiteral("<html><head>"),
      QStringLiteral("<style type=\"text/css\"><!--"),
      QStringLiteral(".s { font-family: Arial; font-size: 14px; font-weight: bold; font-style: normal;"),
      QStringLiteral("text-align: center; vertical-align: middle; }"),
      QStringLiteral("--></style></head><body  bgcolor=\"#FFFFFF\" text=\"#000000\" leftmargin=\"0\" topmargin=\"4\">"),
      QStringLiteral(
          "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\"><tr><td class=\"s\">Pages: ")};
  // Without PageBreaks the bar carries no links. With Multipage, page N links to "N.html";
  // otherwise it links to anchor N in main.html. All links open in mainFrame.
  if (PageBreaks)
    for (int p = 1; p <= pageCounter_; ++p)
      out.append(
          Multipage
              ? QStringLiteral("<a href=\"%1%2.html\" target=\"mainFrame\">%2</a>&nbsp;").arg(linkPrefix).arg(p)
              : QStringLiteral("<a href=\"%1main.html#%2\" target=\"mainFrame\">%2</a>&nbsp;").arg(linkPrefix).arg(p));
  out.append(QStringLiteral("</td></tr></table></body></html>"));
  // nav.html goes to the companion folder, like the page files.
  RunFiles().Write(CompanionFile(QStringLiteral("nav.html")), (out.join(kEol) + kEol).toUtf8());
}

void TrpHTMLTableExport::WriteFrameset(const QString& fileName) {
  const QString prefix = FolderPrefix();
  const QStringList out{
      QStringLiteral("<html><head>"),
      QStringLiteral("<title>") + Title() + QStringLiteral("</title>"),
      QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"),
      QStringLiteral("<frameset rows=\"*,26\" frameborder=\"YES\" border=\"1\" framespacing=\"0\" cols=\"*\">"),
      QStringLiteral("<frame name=\"mainFrame\" src=\"") + prefix +
          (Multipage ? QStringLiteral("1.html\">") : QStringLiteral("main.html\">")),
      QStringLiteral("<frame name=\"bottomFrame\" src=\"") + prefix + QStringLiteral("nav.html\">"),
      QStringLiteral("</frameset><noframes><body bgcolor=\"#FFFFFF\" text=\"#000000\"></body></noframes>")};
  RunFiles().Write(fileName, (out.join(kEol) + kEol).toUtf8());
}

void TrpHTMLTableExport::AfterExport(const QString& fileName) {
  // The matrix and the progress dialog are freed on every way out, including early returns and
  // exceptions.
  const auto freeMatrix = qScopeGuard([this] {
    progress_.reset();
    matrix_.reset();
  });
  // Whatever is not kept at the end goes: a cancelled or failed run leaves nothing.
  TExportFiles& files = RunFiles();
  // This guard is declared after freeMatrix, so Discard runs before the matrix is freed.
  const auto drop = qScopeGuard([&files] { files.Discard(); });
  if (Terminated()) return;
  if (!Multipage) {
    progress_ = std::make_unique<TrpProgress>();
    progress_->OnCancel = [] { rpActiveReport().Terminated = true; };
    // The dialog's maximum is the page-break count less one, and WriteDocument ticks once per
    // break crossed.
    progress_->Execute(matrix_->PageBreakCount() - 1, QStringLiteral("Please wait"), true, true);
    matrix_->Prepare();
    // With Navigator the document is main.html in the companion folder, and the target gets the
    // frameset; otherwise the document is the target itself.
    TrpStreamedFile file(files, Navigator ? CompanionFile(QStringLiteral("main.html")) : fileName);
    WriteDocument(file, true);
    progress_.reset();
    // A cancel during writing skips Commit, and the guard discards the run.
    if (Terminated()) return;
    file.Commit();
  }
  if (Navigator) {
    WriteNavigator();
    WriteFrameset(fileName);
  } else if (Multipage) {
    files.Write(fileName, {}); // the pages are beside it; the target itself stays empty
  }
  // An earlier run's pages and pictures beyond this run's go with the run's
  // files taking their names (named on the run's own thread: by value).
  const QDir folder = Folder();
  const QString prefix = FolderPrefix();
  files.RemoveLaterNumbered(
      [folder, prefix](int page) { return folder.filePath(prefix + QString::number(page) + QStringLiteral(".html")); },
      (Multipage ? pageCounter_ : 0) + 1);
  files.RemoveLaterNumbered(
      [folder, prefix](int picture) { return folder.filePath(prefix + QStringLiteral("img%1.jpg").arg(picture)); },
      pictureCounter_);
  // Declined, the run is cancelled: every earlier file stays.
  if (!files.Keep()) {
    rpActiveReport().Terminated = true;
    return;
  }
  if (OpenAfterExport)
    rpOpenDocument(Multipage && !Navigator ? Folder().filePath(FolderPrefix() + QStringLiteral("1.html")) : fileName);
}

// --- the dialog

TrpHTMLExprSet::TrpHTMLExprSet(TrpHTMLTableExport& filter, QWidget* parent)
    : TrpGridExportForm(filter, 55721, parent, true), export_(filter) {
  BordersCB = AddCheck(54854, filter.Borders, quality_);
  StylesCB = AddCheck(55700, filter.Styles, quality_);
  PageBreaksCB = AddCheck(54860, filter.PageBreaks, quality_);
  PicturesCB = AddCheck(55722, filter.Pictures, quality_);
  PicsInSameFolderCB = AddCheck(55723, filter.PicsInSameFolder, quality_);
  FixedWidthCB = AddCheck(55725, filter.FixedWidth, quality_);
  NavigatorCB = AddCheck(55726, filter.Navigator, quality_);
  MultipageCB = AddCheck(55727, filter.Multipage, quality_);
  MozillaFramesCB = AddCheck(55728, filter.MozillaFrames, quality_);
  OpenAfterExportCB = AddCheck(55724, filter.OpenAfterExport, quality_);
  // The navigator and page files need pages.
  const auto follow = [this] {
    NavigatorCB->setEnabled(PageBreaksCB->isChecked());
    MultipageCB->setEnabled(PageBreaksCB->isChecked());
  };
  follow();
  // The two boxes follow each later toggle of page breaks, as well as the starting state set just
  // above.
  connect(PageBreaksCB, &QCheckBox::toggled, this, follow);
}

void TrpHTMLExprSet::ApplyChecks() {
  export_.Borders = BordersCB->isChecked();
  export_.Styles = StylesCB->isChecked();
  export_.PageBreaks = PageBreaksCB->isChecked();
  export_.Pictures = PicturesCB->isChecked();
  export_.PicsInSameFolder = PicsInSameFolderCB->isChecked();
  export_.FixedWidth = FixedWidthCB->isChecked();
  export_.Navigator = NavigatorCB->isChecked();
  export_.Multipage = MultipageCB->isChecked();
  export_.MozillaFrames = MozillaFramesCB->isChecked();
  export_.OpenAfterExport = OpenAfterExportCB->isChecked();
}
