from = "disk"
