#!/usr/bin/env bash
# Records the 3-D mesh digests of the fin outline self-test afresh.
#
# The digests lock the half-model mesher against unintended change: the self-test meshes ten
# vehicle projects with five settings each and compares every mesh, bit for bit through its
# digest, with the table. When a change to the mesher is meant to alter meshes, run this from a
# built worktree, look at why each changed row changed, and commit the new table with the change:
#
#   bash tools/record_mesh_digests.sh            # prints the table
#   bash tools/record_mesh_digests.sh --write    # writes it into the self-test's table file
#
# The project list and the order of rows are those of the table file itself; a project file that
# is missing is meshed as the empty project it reads as.
set -euo pipefail
cd "$(dirname "$0")/.."
table=app/selftests/studio/fin_outline_selftest_digest_table.inc
cmake --build build --target thlm_print_mesh_digests >/dev/null
rows=$(build/app/selftests/thlm_print_mesh_digests)
if [[ "${1:-}" == "--write" ]]; then
  {
    echo "// Recorded by tools/record_mesh_digests.sh: {project, setting, digest}, ten projects by five settings."
    echo "$rows"
  } >"$table"
  echo "wrote $table"
else
  echo "$rows"
fi
