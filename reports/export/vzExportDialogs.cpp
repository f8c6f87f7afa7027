/*
 * Builds the option dialogs for the export filters and moves settings between each dialog's
 * controls and its filter object. The base dialog makes the frame, rich text and image options
 * plus the document fields, and fills them from the filter when it is built. The PDF, RTF and HTML
 * dialogs add or hide controls in the base's layouts, load their own fields, and have a
 * StoreValues that runs the base's first and then copies their extra fields. OK writes the values
 * back and closes the dialog only if every number parses; otherwise the error is shown and the
 * dialog stays open. The metafile dialog stands alone and edits only the two scale factors.
 */
#include "reports/export/vzExportDialogs.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/FileDialog.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"
#include <QtCore/QFileInfo>
#include <QtGui/QIntValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

namespace {

// Trims before parsing, so " 72 " gives 72. Empty text or "7.5" throws ErpConversionError, and the
// message quotes the text as typed.
int WholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ErpConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// Each item's data is its position in the list, so "JPG" carries 1. Selection and read-back go
// through this data rather than the row index, so removing an item keeps the values of the others.
QComboBox* Combo(QWidget* parent, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  for (qsizetype i = 0; i < items.size(); ++i)
    combo->addItem(items[i], int(i));
  return combo;
}

// findData gives -1 for a value no item carries; the max turns that into row 0, so an unknown
// value selects the first item instead of leaving the combo blank.
void SelectValue(QComboBox* combo, int value) { combo->setCurrentIndex(std::max(0, combo->findData(value))); }

} // namespace

// --- the common options

TVezoExportDialog::TVezoExportDialog(TVezoExportFilter& filter, QWidget* parent) : TForm(parent), filter_(filter) {
  setObjectName(QStringLiteral("TVezoExportDialog"));
  SetCaption(QStringLiteral("Export Options"));
  // main_, common_ and options_ are kept as members so that subclasses can add rows to the options
  // group and move the common block, for example into a tab.
  main_ = new QVBoxLayout(this);
  common_ = new QWidget(this);
  auto* commonColumn = new QVBoxLayout(common_);
  commonColumn->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(this);
  options_ = new QVBoxLayout(group);
  ExportFramesCB = new QCheckBox(QStringLiteral("Export Frames"), this);
  ExportRichTextCB = new QCheckBox(QStringLiteral("Export RichText"), this);
  RichTextEncodingL = new QLabel(QStringLiteral("RichText Encoding Type"), this);
  // Holds data 0 for Image and 1 for Plain Text. Only the PDF and HTML dialogs fill it and read it
  // back, as TPsRichTextEncodingType.
  RichTextEncodingCB = Combo(this, {QStringLiteral("Image"), QStringLiteral("Plain Text")});
  ExportImagesCB = new QCheckBox(QStringLiteral("Export Images"), this);
  ImagesGB = new QGroupBox(this);
  auto* images = new QFormLayout(ImagesGB);
  // Holds data 0, 1 and 2. ApplyImageState compares the current data with ifJPG to decide whether
  // the quality field is enabled.
  ImageFormatCB = Combo(this, {QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("BMP")});
  JPEGQualityL = new QLabel(QStringLiteral("JPEG Quality"), this);
  JPEGQualityE = new QLineEdit(this);
  // The validator accepts only digits, and it also accepts empty text. An empty field passes here
  // but makes WholeNumber throw when OK is pressed.
  JPEGQualityE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
  ImageDPIE = new QLineEdit(this);
  // Data 0 to 8 in list order; StoreValues casts it to TVezoPixelFormat.
  PixelFormatCB = Combo(this, {QStringLiteral("Device"), QStringLiteral("1 bit"), QStringLiteral("4 bit"),
                               QStringLiteral("8 bit"), QStringLiteral("15 bit"), QStringLiteral("16 bit"),
                               QStringLiteral("24 bit"), QStringLiteral("32 bit"), QStringLiteral("Custom")});
  images->addRow(QStringLiteral("Export Image Format"), ImageFormatCB);
  images->addRow(JPEGQualityL, JPEGQualityE);
  images->addRow(QStringLiteral("Image DPI"), ImageDPIE);
  images->addRow(QStringLiteral("Image Pixel Format"), PixelFormatCB);
  auto* encoding = new QHBoxLayout;
  encoding->addWidget(RichTextEncodingL);
  encoding->addWidget(RichTextEncodingCB);
  options_->addWidget(ExportFramesCB);
  options_->addWidget(ExportRichTextCB);
  options_->addLayout(encoding);
  options_->addWidget(ExportImagesCB);
  options_->addWidget(ImagesGB);
  commonColumn->addWidget(group);

  auto* document = new QFormLayout;
  TitleE = new QLineEdit(this);
  SubjectE = new QLineEdit(this);
  AuthorE = new QLineEdit(this);
  KeywordsE = new QLineEdit(this);
  // The title and subject labels are members so that the RTF dialog can hide their rows. The base
  // neither fills these two edits nor stores them; the subclasses do both.
  TitleL = new QLabel(QStringLiteral("Title"), this);
  SubjectL = new QLabel(QStringLiteral("Subject"), this);
  document->addRow(TitleL, TitleE);
  document->addRow(SubjectL, SubjectE);
  document->addRow(QStringLiteral("Author"), AuthorE);
  document->addRow(QStringLiteral("Keywords"), KeywordsE);
  commonColumn->addLayout(document);
  main_->addWidget(common_);
  OKB = new QPushButton(QStringLiteral("OK"), this);
  OKB->setDefault(true);
  CancelB = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKB);
  buttons->addWidget(CancelB);
  main_->addLayout(buttons);

  ExportFramesCB->setChecked(filter.ExportFrames);
  ExportRichTextCB->setChecked(filter.ExportRichText);
  ExportImagesCB->setChecked(filter.ExportImages);
  SelectValue(ImageFormatCB, filter.ExportImageFormat);
  SelectValue(PixelFormatCB, filter.ImagePixelFormat);
  JPEGQualityE->setText(QString::number(filter.JPEGQuality));
  ImageDPIE->setText(QString::number(filter.ImageDPI));
  // An empty Author shows the login name from UserName, so pressing OK stores that name even if it
  // was never typed.
  AuthorE->setText(filter.Author.isEmpty() ? TVezoExportFilter::UserName() : filter.Author);
  KeywordsE->setText(filter.Keywords);
  // Runs once before the signals are connected, so the enabled state already matches the loaded
  // values.
  ApplyImageState();
  connect(ExportImagesCB, &QCheckBox::toggled, this, [this] { ApplyImageState(); });
  connect(ImageFormatCB, &QComboBox::currentIndexChanged, this, [this] { ApplyImageState(); });
  connect(OKB, &QPushButton::clicked, this, [this] { OKClick(); });
  // Cancel only sets the modal result; the filter is left as it was.
  connect(CancelB, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TVezoExportDialog::ApplyImageState() {
  ImagesGB->setEnabled(ExportImagesCB->isChecked());
  // The quality field is enabled only while images are exported and JPG is selected. With images
  // checked and BMP chosen, the group is enabled but the quality row is greyed out.
  const bool jpeg = ExportImagesCB->isChecked() && ImageFormatCB->currentData().toInt() == ifJPG;
  JPEGQualityL->setEnabled(jpeg);
  JPEGQualityE->setEnabled(jpeg);
}

void TVezoExportDialog::StoreValues() {
  // Both numbers are parsed before anything is assigned, so a bad entry throws and leaves every
  // filter field unchanged.
  const int quality = WholeNumber(JPEGQualityE->text());
  const int dpi = WholeNumber(ImageDPIE->text());
  filter_.ExportFrames = ExportFramesCB->isChecked();
  filter_.ExportRichText = ExportRichTextCB->isChecked();
  filter_.ExportImages = ExportImagesCB->isChecked();
  filter_.ExportImageFormat = TVezoImageFormat(ImageFormatCB->currentData().toInt());
  filter_.ImagePixelFormat = TVezoPixelFormat(PixelFormatCB->currentData().toInt());
  // Quality is forced into the range 1 to 100: "0" is stored as 1 and "250" as 100. DPI is stored
  // as parsed.
  filter_.JPEGQuality = std::clamp(quality, 1, 100);
  filter_.ImageDPI = dpi;
  filter_.Author = AuthorE->text();
  filter_.Keywords = KeywordsE->text();
}

void TVezoExportDialog::OKClick() {
  try {
    // Only ErpConversionError is caught here; on that error the modal result stays unset.
    StoreValues();
  } catch (const ErpConversionError& e) {
    MessageDlg(e.Message(), TMsgDlgType::Error, mbOK); // the dialog stays open
    return;
  }
  SetModalResult(mrOk);
}

// --- PDF

TVezoPDFExportDialog::TVezoPDFExportDialog(TVezoPDFExport& filter, QWidget* parent)
    : TVezoExportDialog(filter, parent), pdf_(filter) {
  setObjectName(QStringLiteral("TVezoPDFExportDialog"));
  SetCaption(QStringLiteral("PDF Export Options"));
  // The GIF item is removed by its data. The next line selects the format again, because the
  // removal can shift the current row; a filter still set to GIF falls to the first item, JPG.
  ImageFormatCB->removeItem(ImageFormatCB->findData(ifGIF));
  SelectValue(ImageFormatCB, filter.ExportImageFormat);
  CompressCB = new QCheckBox(QStringLiteral("Compress Document"), this);
  CompressCB->setChecked(filter.UseCompression);
  CompressionGB = new QGroupBox(this);
  auto* compression = new QFormLayout(CompressionGB);
  CompressionLevelCB = Combo(this, {QStringLiteral("Fastest"), QStringLiteral("Normal"), QStringLiteral("Maximum")});
  compression->addRow(QStringLiteral("Compression Level"), CompressionLevelCB);
  options_->addWidget(CompressCB);
  options_->addWidget(CompressionGB);
  // The group follows the checkbox from here on. setChecked ran before this connect, so the
  // initial state is set explicitly further down.
  connect(CompressCB, &QCheckBox::toggled, CompressionGB, &QWidget::setEnabled);
  CompressionGB->setEnabled(filter.UseCompression);
  TitleE->setText(filter.Title);
  SubjectE->setText(filter.Subject);
  SelectValue(RichTextEncodingCB, filter.RichTextEncodingType);
  SelectValue(CompressionLevelCB, filter.CompressionMethod);
}

void TVezoPDFExportDialog::StoreValues() {
  // The base values go first; only then are the fields the base skips written: encoding, title,
  // subject and compression.
  TVezoExportDialog::StoreValues();
  pdf_.RichTextEncodingType = TPsRichTextEncodingType(RichTextEncodingCB->currentData().toInt());
  pdf_.Title = TitleE->text();
  pdf_.Subject = SubjectE->text();
  pdf_.UseCompression = CompressCB->isChecked();
  pdf_.CompressionMethod = TPDFCompressionMethod(CompressionLevelCB->currentData().toInt());
}

// --- RTF

TVezoRTFExportDialog::TVezoRTFExportDialog(TVezoRTFExport& filter, QWidget* parent)
    : TVezoExportDialog(filter, parent), rtf_(filter) {
  setObjectName(QStringLiteral("TVezoRTFExportDialog"));
  SetCaption(QStringLiteral("RTF Export Options"));
  // Hidden controls are never written back by this dialog's StoreValues, so the filter's own
  // values for them stay as they were.
  RichTextEncodingL->hide();
  RichTextEncodingCB->hide();
  // Title and subject are not asked here.
  for (QWidget* w : std::initializer_list<QWidget*>{TitleL, TitleE, SubjectL, SubjectE})
    w->hide();
  ImageFormatCB->removeItem(ImageFormatCB->findData(ifGIF));
  SelectValue(ImageFormatCB, filter.ExportImageFormat);
  GraphicDataInBinaryCB = new QCheckBox(QStringLiteral("Graphic Data In Binary"), this);
  GraphicDataInBinaryCB->setChecked(filter.GraphicDataInBinary);
  // The cast relies on ImagesGB's layout being the QFormLayout made by the base constructor. The
  // checkbox sits inside that group, so it is disabled together with the image options.
  static_cast<QFormLayout*>(ImagesGB->layout())->addRow(GraphicDataInBinaryCB);
}

void TVezoRTFExportDialog::StoreValues() {
  TVezoExportDialog::StoreValues();
  rtf_.GraphicDataInBinary = GraphicDataInBinaryCB->isChecked();
}

// --- HTML

TVezoHTMLExportDialog::TVezoHTMLExportDialog(TVezoHTMLExport& filter, QWidget* parent)
    : TVezoExportDialog(filter, parent), html_(filter) {
  setObjectName(QStringLiteral("TVezoHTMLExportDialog"));
  SetCaption(QStringLiteral("HTML Export Options"));
  // The common controls go onto the first tab.
  Tabs = new QTabWidget(this);
  auto* content = new QWidget(Tabs);
  auto* contentColumn = new QVBoxLayout(content);
  // common_ is moved out of the main column into the first tab. The tab widget is later inserted
  // at position 0 of main_, above the button row.
  main_->removeWidget(common_);
  contentColumn->addWidget(common_);
  auto* folderRow = new QHBoxLayout;
  ImageFolderE = new QLineEdit(filter.ImageDir, this);
  ImageFolderB = new QPushButton(QStringLiteral("..."), this);
  folderRow->addWidget(new QLabel(QStringLiteral("Image Folder"), this));
  folderRow->addWidget(ImageFolderE);
  folderRow->addWidget(ImageFolderB);
  contentColumn->addLayout(folderRow);
  Tabs->addTab(content, QStringLiteral("Content"));

  auto* files = new QWidget(Tabs);
  auto* filesColumn = new QVBoxLayout(files);
  SeparateFilePerPageCB = new QCheckBox(QStringLiteral("Separate File Per Page"), this);
  ShowNavigatorCB = new QCheckBox(QStringLiteral("Show Navigator"), this);
  NavigatorGB = new QGroupBox(this);
  auto* navigator = new QFormLayout(NavigatorGB);
  NavigatorTypeCB = Combo(this, {QStringLiteral("Fixed To Screen"), QStringLiteral("Fixed To Page")});
  BackColorB = new QPushButton(this);
  HoverForeColorB = new QPushButton(this);
  HoverBackColorB = new QPushButton(this);
  navigator->addRow(QStringLiteral("Navigator Type"), NavigatorTypeCB);
  navigator->addRow(QStringLiteral("Navigator Background Color"), BackColorB);
  navigator->addRow(QStringLiteral("Navigator Hover Foreground Color"), HoverForeColorB);
  navigator->addRow(QStringLiteral("Navigator Hover Background Color"), HoverBackColorB);
  TextLinksRB = new QRadioButton(QStringLiteral("Use Text Links"), this);
  GraphicLinksRB = new QRadioButton(QStringLiteral("Use Graphic Links"), this);
  navigator->addRow(TextLinksRB, GraphicLinksRB);
  LinkPages = new QStackedWidget(this);
  auto* textPage = new QWidget(LinkPages);
  auto* textForm = new QFormLayout(textPage);
  textForm->addRow(new QLabel(QStringLiteral("Link Captions"), this));
  auto* imagePage = new QWidget(LinkPages);
  auto* imageForm = new QFormLayout(imagePage);
  imageForm->addRow(new QLabel(QStringLiteral("Image Source"), this));
  // All three arrays, and LinkTextE and LinkImageE, use the order First, Previous, Next, Last.
  // StoreValues reads the edits back in that same order.
  const QString titles[] = {VezoTexts::kFirst, VezoTexts::kPrevious, VezoTexts::kNext, VezoTexts::kLast};
  const QString texts[] = {filter.LinkTextFirst, filter.LinkTextPrev, filter.LinkTextNext, filter.LinkTextLast};
  const QString images[] = {filter.LinkImgSRCFirst, filter.LinkImgSRCPrev, filter.LinkImgSRCNext,
                            filter.LinkImgSRCLast};
  // Style bit 1 means bold and bit 2 italic, the same bits StoreValues writes back.
  linkFont_ = QFont(filter.LinkFontName);
  linkFont_.setPointSize(filter.LinkFontSize);
  linkFont_.setBold(filter.LinkFontStyle & 1);
  linkFont_.setItalic(filter.LinkFontStyle & 2);
  for (int i = 0; i < 4; ++i) {
    // When the filter's link font is a symbol font, vzSymbolMarks replaces each character up to
    // 0xFF with its rpSymbolChar mark where one exists; otherwise the text is unchanged.
    LinkTextE[i] = new QLineEdit(vzSymbolMarks(texts[i], filter.LinkFontName), this);
    LinkTextE[i]->setFont(linkFont_);
    textForm->addRow(titles[i], LinkTextE[i]);
    LinkImageE[i] = new QLineEdit(images[i], this);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    // i is captured by value, so each browse button fills only its own row; a cancelled file
    // dialog returns empty text and leaves the edit alone.
    connect(browse, &QPushButton::clicked, this, [this, i] {
      const QString file =
          TFileDialog::OpenFileName(this, QString(), QString(), QStringLiteral("*.bmp *.ico *.emf *.wmf"));
      if (!file.isEmpty()) LinkImageE[i]->setText(file);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(LinkImageE[i]);
    row->addWidget(browse);
    imageForm->addRow(titles[i], row);
  }
  FontB = new QPushButton(QStringLiteral("Font"), this);
  textForm->addRow(FontB);
  // The text page is index 0 and the image page index 1, which is the mapping used by the radio
  // handler and the initial selection.
  LinkPages->addWidget(textPage);
  LinkPages->addWidget(imagePage);
  navigator->addRow(LinkPages);
  filesColumn->addWidget(SeparateFilePerPageCB);
  filesColumn->addWidget(ShowNavigatorCB);
  filesColumn->addWidget(NavigatorGB);
  filesColumn->addStretch();
  Tabs->addTab(files, QStringLiteral("File and Navigator Options"));
  main_->insertWidget(0, Tabs);

  TitleE->setText(filter.Title);
  SubjectE->setText(filter.Subject);
  SelectValue(RichTextEncodingCB, filter.RichTextEncodingType);
  SeparateFilePerPageCB->setChecked(filter.SeparateFilePerPage);
  ShowNavigatorCB->setChecked(filter.ShowNavigator);
  SelectValue(NavigatorTypeCB, filter.NavigatorType);
  SetSwatch(BackColorB, filter.LinkBackColor);
  SetSwatch(HoverForeColorB, filter.LinkHoverForeColor);
  SetSwatch(HoverBackColorB, filter.LinkHoverBackColor);
  (filter.UseTextLinks ? TextLinksRB : GraphicLinksRB)->setChecked(true);
  LinkPages->setCurrentIndex(filter.UseTextLinks ? 0 : 1);
  // Sets the enabled state once for the loaded checkboxes; the two connects below keep it up to
  // date afterwards.
  ApplyNavigatorState();

  connect(SeparateFilePerPageCB, &QCheckBox::toggled, this, [this] { ApplyNavigatorState(); });
  connect(ShowNavigatorCB, &QCheckBox::toggled, this, [this] { ApplyNavigatorState(); });
  // Only TextLinksRB is connected. The two radio buttons share a parent and are auto-exclusive, so
  // choosing either one toggles this button and switches the page.
  connect(TextLinksRB, &QRadioButton::toggled, this, [this](bool text) { LinkPages->setCurrentIndex(text ? 0 : 1); });
  for (QPushButton* swatch : {BackColorB, HoverForeColorB, HoverBackColorB})
    connect(swatch, &QPushButton::clicked, this, [this, swatch] {
      // The colour dialog opens on the swatch's stored colour. A cancelled dialog gives an invalid
      // colour, which leaves the swatch unchanged.
      const QColor chosen = QColorDialog::getColor(ToQColor(SwatchColor(swatch)), this);
      if (chosen.isValid()) SetSwatch(swatch, FromQColor(chosen));
    });
  connect(FontB, &QPushButton::clicked, this, [this] {
    bool ok = false;
    // On cancel nothing changes. Otherwise the chosen font replaces linkFont_ and is applied to
    // all four caption edits, and StoreValues later reads linkFont_.
    const QFont chosen = QFontDialog::getFont(&ok, linkFont_, this);
    if (!ok) return;
    linkFont_ = chosen;
    for (QLineEdit* edit : LinkTextE)
      edit->setFont(linkFont_);
  });
  connect(ImageFolderB, &QPushButton::clicked, this, [this] {
    // The folder dialog starts in the directory of the active report's file.
    const QString start = QFileInfo(rpActiveReport().FileName).absolutePath();
    const QString folder = TFileDialog::ExistingFolder(this, QStringLiteral("Image Folder"), start);
    if (!folder.isEmpty()) ImageFolderE->setText(folder);
  });
}

void TVezoHTMLExportDialog::SetSwatch(QPushButton* swatch, quint32 color) {
  // The colour is kept as a dynamic "color" property on the button. That property, not the style
  // sheet, is what SwatchColor and StoreValues read back.
  swatch->setProperty("color", color);
  swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

quint32 TVezoHTMLExportDialog::SwatchColor(const QPushButton* swatch) const {
  // toUInt gives 0 if the property was never set; the constructor sets it on all three swatches.
  return swatch->property("color").toUInt();
}

void TVezoHTMLExportDialog::ApplyNavigatorState() {
  // The navigator options apply only to separate files per page. With that box unchecked, both the
  // navigator checkbox and its group are disabled, but StoreValues still stores ShowNavigatorCB's
  // checked state.
  ShowNavigatorCB->setEnabled(SeparateFilePerPageCB->isChecked());
  NavigatorGB->setEnabled(SeparateFilePerPageCB->isChecked() && ShowNavigatorCB->isChecked());
}

void TVezoHTMLExportDialog::StoreValues() {
  TVezoExportDialog::StoreValues();
  html_.RichTextEncodingType = TPsRichTextEncodingType(RichTextEncodingCB->currentData().toInt());
  html_.SeparateFilePerPage = SeparateFilePerPageCB->isChecked();
  html_.ShowNavigator = ShowNavigatorCB->isChecked();
  html_.NavigatorType = TVezoNavigatorType(NavigatorTypeCB->currentData().toInt());
  html_.LinkBackColor = SwatchColor(BackColorB);
  html_.LinkHoverForeColor = SwatchColor(HoverForeColorB);
  html_.LinkHoverBackColor = SwatchColor(HoverBackColorB);
  html_.UseTextLinks = TextLinksRB->isChecked();
  html_.LinkTextFirst = LinkTextE[0]->text();
  html_.LinkTextPrev = LinkTextE[1]->text();
  html_.LinkTextNext = LinkTextE[2]->text();
  html_.LinkTextLast = LinkTextE[3]->text();
  html_.LinkImgSRCFirst = LinkImageE[0]->text();
  html_.LinkImgSRCPrev = LinkImageE[1]->text();
  html_.LinkImgSRCNext = LinkImageE[2]->text();
  html_.LinkImgSRCLast = LinkImageE[3]->text();
  html_.LinkFontName = linkFont_.family();
  // pointSize() is -1 for a font sized in pixels; in that case the filter keeps its previous size.
  html_.LinkFontSize = linkFont_.pointSize() > 0 ? linkFont_.pointSize() : html_.LinkFontSize;
  html_.LinkFontStyle = quint8((linkFont_.bold() ? 1 : 0) | (linkFont_.italic() ? 2 : 0));
  html_.ImageDir = ImageFolderE->text();
  html_.Title = TitleE->text();
  html_.Subject = SubjectE->text();
}

// --- metafiles

TVezoMetafileExportDialog::TVezoMetafileExportDialog(TVezoGraphicExport& filter, QWidget* parent)
    : TForm(parent), filter_(filter) {
  setObjectName(QStringLiteral("TVezoMetafileExportDialog"));
  SetCaption(QStringLiteral("Metafile Export Options"));
  auto* form = new QFormLayout;
  // The 'g' format with 15 digits shows the stored double almost exactly, so pressing OK unchanged
  // gives back nearly the same scale.
  ScaleXE = new QLineEdit(QString::number(filter.ScaleX, 'g', 15), this);
  ScaleYE = new QLineEdit(QString::number(filter.ScaleY, 'g', 15), this);
  form->addRow(QStringLiteral("Scale X"), ScaleXE);
  form->addRow(QStringLiteral("Scale Y"), ScaleYE);
  OKB = new QPushButton(QStringLiteral("OK"), this);
  OKB->setDefault(true);
  CancelB = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKB);
  buttons->addWidget(CancelB);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(OKB, &QPushButton::clicked, this, [this] {
    try {
      // Both fields are parsed before either is assigned. Any Exception raised while parsing shows
      // its message, keeps the dialog open and leaves both scales unchanged.
      const double x = rpStrToFloat(ScaleXE->text()), y = rpStrToFloat(ScaleYE->text());
      filter_.ScaleX = x;
      filter_.ScaleY = y;
      SetModalResult(mrOk);
    } catch (const Exception& e) {
      MessageDlg(e.Message(), TMsgDlgType::Error, mbOK); // the dialog stays open
    }
  });
  connect(CancelB, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}
