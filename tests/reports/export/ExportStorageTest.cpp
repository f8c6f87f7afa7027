#include "ExportFixture.h"
#include "core/Exception.h"
#include "reports/export/rpScratchFile.h"
#include "reports/export/rpSpilledBody.h"
#include "reports/export/rpZipWriter.h"
#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

// What the exports write aside or pack as they go: the zip writer streams
// its entries into the file (Python's zipfile reads them back, checks every
// CRC and the local headers the writer completes after each entry); scratch
// files and the spilled body keep their data to themselves and report
// failures.

namespace {

// Python's zipfile: every entry's name, method, size, MD5 of its contents,
// and whether its local header agrees with the central directory.
QJsonArray EntriesReadByPython(const QString& file) {
  const QString script =
      QStringLiteral("import hashlib, json, struct, sys, zipfile\n"
                     "raw = open(sys.argv[1], 'rb').read()\n"
                     "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                     "    assert z.testzip() is None\n"
                     "    out = []\n"
                     "    for i in z.infolist():\n"
                     "        local = struct.unpack('<IHHHHHIIIHH', raw[i.header_offset:i.header_offset + 30])\n"
                     "        agrees = local[0] == 0x04034b50 and local[6:9] == (i.CRC, i.compress_size, i.file_size)\n"
                     "        out.append({'name': i.filename, 'method': i.compress_type, 'size': i.file_size,\n"
                     "                    'md5': hashlib.md5(z.read(i)).hexdigest(), 'local': agrees})\n"
                     "print(json.dumps(out))\n");
  QString output;
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  if (RunProgram(python, {QStringLiteral("-c"), script, file}, &output) != 0) {
    ADD_FAILURE() << output.toStdString();
    return {};
  }
  return QJsonDocument::fromJson(output.toUtf8()).array();
}

QByteArray Random(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(81);
  for (char& c : bytes)
    c = char(generator.bounded(256));
  return bytes;
}

TEST(ZipWriterTest, EntriesWrittenPieceByPieceComeBackWhole) {
  QByteArray rows;
  for (int i = 0; i < 200000; ++i)
    rows += "<row r=\"" + QByteArray::number(i) + "\"><c><v>" + QByteArray::number(i * 7) + "</v></c></row>";
  const struct {
    QString name;
    QByteArray data;
    bool store;
    qsizetype piece; // 0: the whole entry at once
  } entries[] = {
      {QStringLiteral("[Content_Types].xml"), "<Types/>", false, 0},
      {QStringLiteral("prázdny"), {}, false, 0},
      // Far more than one buffer of deflated output, in uneven pieces.
      {QStringLiteral("xl/worksheets/sheet1.xml"), rows, false, 65537},
      // Incompressible: deflate's output is larger than its input.
      {QStringLiteral("náhodné.bin"), Random(3 << 20), false, 100003},
      {QStringLiteral("xl/media/image1.png"), Random(200000), true, 4096},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("skuska.zip"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TrpZipWriter zip(file);
    for (const auto& e : entries) {
      if (e.piece == 0) {
        zip.Add(e.name, e.data, e.store);
        continue;
      }
      zip.Begin(e.name, e.store);
      for (qsizetype at = 0; at < e.data.size(); at += e.piece)
        zip.Write(e.data.mid(at, e.piece));
      zip.End();
    }
    zip.Finish();
  }
  const QJsonArray read = EntriesReadByPython(path);
  ASSERT_EQ(read.size(), qsizetype(std::size(entries)));
  for (qsizetype i = 0; i < read.size(); ++i) {
    const QJsonObject entry = read[i].toObject();
    SCOPED_TRACE(entries[i].name.toStdString());
    EXPECT_EQ(entry[QStringLiteral("name")].toString(), entries[i].name);
    EXPECT_EQ(entry[QStringLiteral("method")].toInt(), entries[i].store ? 0 : 8);
    EXPECT_EQ(entry[QStringLiteral("size")].toInteger(), entries[i].data.size());
    EXPECT_EQ(entry[QStringLiteral("md5")].toString().toLatin1(),
              QCryptographicHash::hash(entries[i].data, QCryptographicHash::Md5).toHex());
    EXPECT_TRUE(entry[QStringLiteral("local")].toBool());
  }
  // The sheet's rows pack well; nothing of them is kept twice.
  EXPECT_LT(QFileInfo(path).size(), (3 << 20) + 200000 + rows.size() / 5);
}

// A device that takes only so many bytes, as a full disk does.
class TFullDevice : public QBuffer {
public:
  explicit TFullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
  qint64 writeData(const char* data, qint64 size) override {
    return pos() + size > room_ ? -1 : QBuffer::writeData(data, size);
  }

private:
  qint64 room_;
};

TEST(ZipWriterTest, AFullDeviceRaisesAnError) {
  TFullDevice device(100000);
  TrpZipWriter zip(device);
  zip.Add(QStringLiteral("a.xml"), "<a/>");
  EXPECT_THROW(
      {
        zip.Begin(QStringLiteral("b.bin"));
        zip.Write(Random(1 << 20));
        zip.End();
      },
      Exception);
}

TEST(SpilledBodyTest, ComesBackInOrderAndAFullTargetRaisesAnError) {
  TrpSpilledBody body;
  body.Limit = 1000;
  QByteArray whole;
  for (int i = 0; i < 500; ++i) {
    const QByteArray line = "{\\pard riadok " + QByteArray::number(i) + "\\par}\r\n";
    body += line;
    whole += line;
  }
  EXPECT_TRUE(body.Spilled());
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  body.MoveTo(out);
  EXPECT_EQ(out.data(), whole);

  for (int i = 0; i < 500; ++i)
    body += whole.mid(i * 20, 20);
  TFullDevice full(5000);
  EXPECT_THROW(body.MoveTo(full), Exception);
}

TEST(ScratchFileTest, OnlyTheUserReadsItAndItGoesWithItsFolder) {
  QString folder, file;
  {
    TrpScratchFile scratch;
    scratch.Append("prvé");
    scratch.Append("druhé");
    EXPECT_EQ(scratch.Read(0, scratch.Size()), QByteArray("prvédruhé"));
    EXPECT_EQ(scratch.Read(5, 6), QByteArray("druhé"));
    file = scratch.File().fileName();
    folder = QFileInfo(file).path();
    // Owner, group and others (the "user" bits repeat whichever applies to us).
    const QFileDevice::Permissions kept(0x7077);
    EXPECT_EQ(QFileInfo(file).permissions() & kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(folder).permissions() & kept,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(scratch.Read(5, 100), Exception);
  }
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
