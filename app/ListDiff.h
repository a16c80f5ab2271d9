#pragma once
// kelpo-list --diff: the files loaded each as its kind and where they differ written as
// the comparison's text (analysis/compare/DiffText).

namespace kelpo {

struct TListOptions;

// 0 when the comparison was written, whatever differs; 1 when a file cannot be loaded or
// the text cannot be written (each problem told on standard error).
int WriteFileDifferences(const TListOptions& options);

} // namespace kelpo
