// The tests are not the program: they write what they like.
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <fstream>

void PutFixture(const QString& path) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QSaveFile saved(path);
  std::ofstream stream("fixture.txt");
}
