#pragma once

#include <QString>

namespace thlm {

// Where file and folder dialogs open. Qt's own dialog, handed a folder that does not exist, opens in
// the working folder (or shows the folder's name as the file name and greys its buttons), so every
// suggested folder passes through here: it is made when missing, and the home folder stands in
// when it cannot be made. A folder chooser's start is only looked up, never made.

// `folder` when it exists or can be made, else the home folder (also for an empty `folder`).
QString uiDialogFolder(const QString& folder);

// The user's documents folder, made when missing, else the home folder.
QString uiDocumentsFolder();

// The user's movies folder, made when missing, else the home folder.
QString uiMoviesFolder();

// The start folder of export and save dialogs: the export folder the settings name, else the
// documents folder; each made when missing, else the home folder.
QString uiExportStartFolder(const QString& exportDirectory);

// The folder a folder chooser opens in for a typed folder, with nothing made on disk (choosing may
// still be cancelled): the folder when it exists, else its nearest existing parent. A relative text
// is taken below the working folder; an empty one stands for the documents folder, taken the same
// way; the home folder when no part of the path exists.
QString uiChooserStartFolder(const QString& typedFolder);

// The folder a video's save dialog opens in: the movies folder, made when missing, else the
// export start folder.
QString videoSaveFolder(const QString& exportDirectory);

} // namespace thlm
