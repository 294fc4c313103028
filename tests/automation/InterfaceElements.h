// The elements of one interface of an introspection document as a flat list: start tags
// with their attributes in order of name, and end tags, so that two documents describing
// the same interface compare equal whatever their attribute order or other interfaces.
#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace Calyxon::Testing {

inline QStringList InterfaceElements(const QString& xml, const QString& name) {
  QXmlStreamReader reader(xml);
  QStringList elements;
  int depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (depth == 0 && reader.name() == u"interface" &&
          reader.attributes().value(QStringLiteral("name")) == name) {
        depth = 1;
      } else if (depth > 0) {
        ++depth;
      }
      if (depth == 0) continue;
      QStringList attributes;
      for (const QXmlStreamAttribute& a : reader.attributes()) {
        attributes << a.name().toString() + "=" + a.value().toString();
      }
      attributes.sort();
      elements << "<" + reader.name().toString() + " " + attributes.join(' ');
    } else if (reader.isEndElement() && depth > 0) {
      elements << "</" + reader.name().toString();
      --depth;
    }
  }
  return elements;
}

}  // namespace Calyxon::Testing
