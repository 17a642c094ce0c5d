from = "package"
