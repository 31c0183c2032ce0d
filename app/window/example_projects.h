#pragma once

// The example projects built into the program (the source tree's examples/ folder): the entries of
// File › Open Example, and the words with which File › Load points a project body to them.

#include <QString>

#include <vector>

namespace thlm {

struct ExampleProject {
    QString text;      // the menu entry
    QString resource;  // ":/examples/<file>.json"
};

// Every example resource: the described ones in their fixed order, then any other by file name,
// entered by its project name.
std::vector<ExampleProject> shippedExampleProjects();

// What File › Load adds to its refusal of a file that holds a project body rather than a project
// file: what the file is and how to open it (File › Open Example for a shipped example, named by
// its entry when the file bears a shipped example's name, or the command line's --solve). Empty
// for any other file.
QString projectBodyLoadAdvice(const QString& path);

}  // namespace thlm
