#pragma once

#include <QString>

namespace thlm {

// Where file and folder dialogs open. Qt's own dialog, handed a folder that does not exist, opens in
// the working folder (or shows the folder's name as the file name and greys its buttons), so every
// suggested folder passes through here: it is made when missing, and the home folder stands in
// when it cannot be made.

// `folder` when it exists or can be made, else the home folder (also for an empty `folder`).
QString uiDialogFolder(const QString& folder);

// The user's documents folder, made when missing, else the home folder.
QString uiDocumentsFolder();

// The user's movies folder, made when missing, else the home folder.
QString uiMoviesFolder();

// The start folder of export and save dialogs: the export folder the settings name, else the
// documents folder; each made when missing, else the home folder.
QString uiExportStartFolder(const QString& exportDirectory);

// The folder a video's save dialog opens in: the movies folder, made when missing, else the
// export start folder.
QString videoSaveFolder(const QString& exportDirectory);

} // namespace thlm
