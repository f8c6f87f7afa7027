// A camera-sized photo in the designer: each nudge and each undo costs what
// the change does, not a copy of the photo. The undo steps and the object
// clipboard share the photo's bytes and its one decoded image with the
// page's object, and undo, redo, paste and Save give the photo back as it
// was, byte for byte. The photo is made by the test: 6000 x 4000 pixels of
// JPEG, as a phone gives.
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerFiles.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpGEditorForm.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/ui/rpDock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace {

#define S(text) QStringLiteral(text)

constexpr QRect kPlace(40, 40, 300, 200);
constexpr int kSteps = 100; // as many as undo keeps
// What 100 nudges and 100 undos may add to the process at most. Each step
// that copied the photo's decoded image added 94 MB; sharing it, a step adds
// the few hundred bytes of an object's record.
constexpr long kMostGrowthKiB = 300 * 1024;

// Made once for the tests of the run.
const QByteArray& PhotoJpeg() {
  static const QByteArray jpeg = [] {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 200));
    QPainter painter(&photo);
    painter.fillRect(0, 2600, 6000, 1400, QColor(60, 120, 50));
    painter.fillRect(2500, 1200, 1200, 1600, QColor(200, 60, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 90);
    return bytes;
  }();
  return jpeg;
}

// What the process holds in memory now (VmRSS), in KiB.
long ResidentKiB() {
  QFile status(S("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// The object's template record as the file holds it.
QByteArray FileRecord(TrpView& object) {
  TBinaryWriter record;
  object.SaveToStream(record);
  return record.TakeData();
}

class DesignerPicture : public DesignerFixture {
protected:
  DesignerPicture() : jpeg(PhotoJpeg()) {
    // The designer's settings as a new user has them (undo on).
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    auto photo = std::make_unique<TrpPictureView>();
    photo->Name = S("Foto");
    photo->SetBounds(kPlace.x(), kPlace.y(), kPlace.width(), kPlace.height());
    photo->Picture.Load(4, jpeg);
    report->Pages.GetPage(0)->Add(std::move(photo));
    // Saved and opened as the designer gets a template.
    fileName = folder.filePath(S("Foto.rpf"));
    report->SaveToFile(fileName);
    report->LoadFromFile(fileName);
  }

  TrpPictureView& Picture(const QString& name = S("Foto")) {
    return *static_cast<TrpPictureView*>(report->Pages.GetPage(0)->FindObject(name));
  }

  // The designer with the photo selected and drawn, so its image is decoded.
  std::unique_ptr<TrpDesignerForm> OpenOnThePhoto() {
    auto form = OpenActiveDesigner();
    form->SelectObject(&Picture());
    form->Workspace()->repaint();
    EXPECT_EQ(Picture().Picture.Image().size(), QSize(6000, 4000));
    return form;
  }

  static void Keys(TrpDesignerForm& form, Qt::Key key, int times, long startKiB) {
    for (int i = 1; i <= times; ++i) {
      QTest::keyClick(form.Workspace(), key, Qt::ControlModifier);
      ASSERT_LT(ResidentKiB() - startKiB, kMostGrowthKiB) << "after " << i << " keys";
    }
  }

  // The photos of the template saved through the designer and opened again, by name.
  QMap<QString, QByteArray> SavedPhotos(TrpDesignerForm& form) {
    const QString saved = folder.filePath(S("Ulozene.rpf"));
    EXPECT_TRUE(form.SaveAsFile(saved, TrpSaveKind::Template));
    TrpReport reopened;
    EXPECT_TRUE(reopened.LoadFromFile(saved));
    QMap<QString, QByteArray> photos;
    TrpPage* page = reopened.Pages.GetPage(0);
    for (int i = 0; i < page->Count(); ++i)
      if (auto* picture = dynamic_cast<TrpPictureView*>(page->GetObject(i)))
        photos.insert(picture->Name, picture->Picture.Data());
    return photos;
  }

  const QByteArray jpeg;
  QTemporaryDir folder;
  QString fileName;
};

TEST_F(DesignerPicture, NudgesAndTheirUndosShareThePhotoAndBringBackEveryProperty) {
  auto form = OpenOnThePhoto();
  const TrpGraphic shown = Picture().Picture;
  const qint64 imageKey = shown.Image().cacheKey();
  const uchar* pixels = shown.Image().constBits();
  const QByteArray before = FileRecord(Picture());
  const long startKiB = ResidentKiB();

  Keys(*form, Qt::Key_Right, kSteps, startKiB);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Picture().Left, kPlace.x() + kSteps);
  EXPECT_TRUE(Picture().Picture.SharesWith(shown)) << "a move changes no picture";

  Keys(*form, Qt::Key_Z, kSteps, startKiB);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(form->MenuItem(S("N46"))->isEnabled()) << "every step undone";
  EXPECT_EQ(FileRecord(Picture()), before) << "every property as it was";
  const TrpGraphic restored = Picture().Picture;
  EXPECT_TRUE(restored.SharesWith(shown)) << "the steps kept the photo shared";
  EXPECT_EQ(restored.Image().cacheKey(), imageKey) << "and its image decoded once";
  EXPECT_EQ(restored.Image().constBits(), pixels);

  QTest::keyClick(form->Workspace(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Picture().Left, kPlace.x() + 1);
  EXPECT_TRUE(Picture().Picture.SharesWith(shown)) << "redo too";
  EXPECT_EQ(SavedPhotos(*form), (QMap<QString, QByteArray>{{S("Foto"), jpeg}})) << "the file keeps the photo's bytes";
}

// Pasted objects share the photo with the entry the copy made; the entry
// keeps the photo as it was copied when the original gets another picture.
TEST_F(DesignerPicture, PastedPhotosShareThePictureTheCopyTook) {
  auto form = OpenOnThePhoto();
  const TrpGraphic copied = Picture().Picture;
  const long startKiB = ResidentKiB();
  QTest::keyClick(form->Workspace(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(form->Workspace(), Qt::Key_V, Qt::ControlModifier);
  Picture().Picture.Load(4, QByteArray()); // another picture (none) after the copy
  QTest::keyClick(form->Workspace(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_LT(ResidentKiB() - startKiB, kMostGrowthKiB);

  TrpPage* page = report->Pages.GetPage(0);
  ASSERT_EQ(page->Count(), 3);
  for (int i = 1; i < 3; ++i) {
    const auto* pasted = dynamic_cast<const TrpPictureView*>(page->GetObject(i));
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(pasted->Picture.SharesWith(copied)) << pasted->Name.toStdString();
    EXPECT_EQ(pasted->Picture.Image().cacheKey(), copied.Image().cacheKey()) << pasted->Name.toStdString();
  }
  const QMap<QString, QByteArray> saved = SavedPhotos(*form);
  ASSERT_EQ(saved.size(), 3);
  EXPECT_TRUE(saved.value(S("Foto")).isEmpty());
  for (const QString& name : saved.keys())
    if (name != S("Foto")) EXPECT_EQ(saved.value(name), jpeg) << name.toStdString();
}

// A picture copied only in part (a stick pulled, a disk full) is refused at
// each way into the picture editor, a file chosen and a paste, saying in
// Slovak that it is incomplete, and the template keeps its photo.
TEST_F(DesignerPicture, APictureCopiedOnlyInPartIsRefusedAndTheTemplateKeepsItsPhoto) {
  QImage logo(300, 200, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 160));
  QByteArray bitmap;
  {
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "BMP"));
  }
  const struct {
    const char* name;
    QByteArray bytes;
  } cut[] = {{"fotka.jpg", jpeg.left(jpeg.size() * 2 / 3)}, {"logo.bmp", bitmap.left(bitmap.size() / 2)}};
  for (const auto& file : cut) {
    QFile written(folder.filePath(QLatin1String(file.name)));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    ASSERT_EQ(written.write(file.bytes), file.bytes.size());
  }
  const QString incomplete = S("Neúplný obrázok: súbor sa končí skôr ako obrázok, zrejme sa neskopíroval celý.");
  auto form = OpenOnThePhoto();
  WhenModal<TrpGEditorForm>([&](TrpGEditorForm* editor) {
    for (const auto& file : cut) {
      errors.clear();
      EXPECT_FALSE(editor->LoadPicture(folder.filePath(QLatin1String(file.name)))) << file.name;
      EXPECT_EQ(errors, QStringList(S("Chyba: ") + incomplete)) << file.name;
    }
    auto* mime = new QMimeData;
    mime->setData(S("image/jpeg"), cut[0].bytes);
    QGuiApplication::clipboard()->setMimeData(mime);
    errors.clear();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(errors, QStringList(S("Chyba: ") + incomplete)) << "the paste";
    EXPECT_TRUE(editor->Working.SharesWith(Picture().Picture)) << "the editor keeps the photo";
    editor->SetModalResult(mrOk);
  });
  QTest::mouseDClick(form->Workspace(), Qt::LeftButton, {}, ClickPoint(Picture()));
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(Picture().Picture.Data(), jpeg);
  EXPECT_EQ(SavedPhotos(*form), (QMap<QString, QByteArray>{{S("Foto"), jpeg}})) << "the file keeps the photo's bytes";
}

} // namespace
