#pragma once

#include "motors/catalog/catalog_records.h"

#include <QByteArray>
#include <QString>

namespace thlm {

// The resource that holds the built-in catalogue.
QString motorCatalogResourcePath();

// The largest bundle read; a larger one is refused whole.
inline constexpr qsizetype kMotorCatalogBundleMaxBytes = 64 * 1024 * 1024;

// Reads a schema-1 catalogue bundle. Never fails outright: a refused bundle is an empty catalogue
// with one problem, and each record left out is one problem, in reading order.
MotorCatalog readMotorCatalogBundle(const QByteArray& bytes);

// The built-in catalogue, read and checked once per process on first use (from any thread).
const MotorCatalog& bundledMotorCatalog();

}  // namespace thlm
