// Placeholder so the library target has a source; removed when the folder gets code.
