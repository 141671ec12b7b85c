# Generators of the data files: being written
